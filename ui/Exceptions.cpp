// What a thrown exception weighs in the program. libstdc++'s throwing helpers build their
// exceptions from a second, copy-on-write string type (with its own exceptions and random device),
// and its default terminate handler carries a demangler: 70 KB for texts nobody reads here.
// Defined here, the library's are not linked in; every exception is still an std::exception whose
// what() the run's log shows.
#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

#if defined(__GLIBCXX__)

namespace {

// The library's refusal, with the text it was thrown with.
class ErreurBibliotheque final : public std::exception {
public:
    explicit ErreurBibliotheque(const char* texte) : texte_(texte) {}
    const char* what() const noexcept override { return texte_; }

private:
    const char* texte_;
};

}  // namespace

namespace __gnu_cxx {
// An uncaught exception ends the program with abort, as the library's own handler does once it
// has printed the exception's type.
void __verbose_terminate_handler()
{
    std::abort();
}
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_exception() { throw std::bad_exception(); }
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_bad_cast() { throw std::bad_cast(); }
void __throw_bad_typeid() { throw std::bad_typeid(); }
void __throw_logic_error(const char* texte) { throw ErreurBibliotheque(texte); }
void __throw_domain_error(const char* texte) { throw ErreurBibliotheque(texte); }
void __throw_invalid_argument(const char* texte) { throw ErreurBibliotheque(texte); }
void __throw_length_error(const char* texte) { throw ErreurBibliotheque(texte); }
void __throw_out_of_range(const char* texte) { throw ErreurBibliotheque(texte); }
// The format's values are left out: the text says which check failed.
void __throw_out_of_range_fmt(const char* format, ...) { throw ErreurBibliotheque(format); }
void __throw_runtime_error(const char* texte) { throw ErreurBibliotheque(texte); }
void __throw_range_error(const char* texte) { throw ErreurBibliotheque(texte); }
void __throw_overflow_error(const char* texte) { throw ErreurBibliotheque(texte); }
void __throw_underflow_error(const char* texte) { throw ErreurBibliotheque(texte); }
}  // namespace std
#endif
