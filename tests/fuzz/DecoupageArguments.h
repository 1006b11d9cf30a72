#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, split by Microsoft's documented rules ("Parsing C++
// command-line arguments"), as CommandLineToArgvW and the C runtime read them: blanks and tabs
// separate; double quotes group; 2n backslashes before a quote give n and the quote delimits;
// 2n+1 give n and a literal quote; other backslashes are literal; inside quotes, "" is a
// literal quote that also ends the quoted part (CommandLineToArgvW's reading; the program's
// own lines never hold it). Written once, here: the fuzzer uses it, and a Wine test checks it
// against Windows' own parser.
inline std::vector<std::string> DecouperArguments(const std::string& ligne)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = ligne.size();
    for (;;) {
        while (i < n && (ligne[i] == ' ' || ligne[i] == '\t'))
            ++i;
        if (i >= n)
            return arguments;
        std::string argument;
        bool entreGuillemets = false;
        while (i < n && (entreGuillemets || (ligne[i] != ' ' && ligne[i] != '\t'))) {
            if (ligne[i] == '\\') {
                size_t barres = 0;
                while (i < n && ligne[i] == '\\') {
                    ++barres;
                    ++i;
                }
                if (i < n && ligne[i] == '"') {
                    argument.append(barres / 2, '\\');
                    if (barres % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(barres, '\\');
                }
            } else if (ligne[i] == '"') {
                if (entreGuillemets && i + 1 < n && ligne[i + 1] == '"') {
                    argument += '"';
                    entreGuillemets = false;
                    i += 2;
                } else {
                    entreGuillemets = !entreGuillemets;
                    ++i;
                }
            } else {
                argument += ligne[i++];
            }
        }
        arguments.push_back(argument);
    }
}
