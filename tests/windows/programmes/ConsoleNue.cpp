// The yardstick of the unattended benchmark: a bare console program, which starts and ends.
int main()
{
    return 0;
}
