// std::string's members for SETUP.EXE, instantiated here rather than taken
// from libstdc++. The library's copy is one object of every member,
// compiled without a section per function, so the program carried all of
// them (about 33 KB with their unwind tables). Here, compiled with the
// program's own size flags, are only the members that the program's
// objects call out of line (<string> declares the class instantiated
// elsewhere, so its files never compile them themselves), and those they
// call in turn. A member missing here is taken from the library's copy,
// with all the others: the program still works, and the size figures of
// scripts/bench.sh show the difference.
#include <string>

using S = std::string;
using T = S::size_type;

template S::basic_string(const S&);
template S::basic_string(S&&) noexcept;
template S::basic_string(const S&, T, T);

template T S::find(const char*, T) const noexcept;
template T S::find(const char*, T, T) const noexcept;
template T S::find(const S&, T) const noexcept;
template T S::find(char, T) const noexcept;
template T S::rfind(char, T) const noexcept;
template T S::find_first_of(const char*, T) const noexcept;
template T S::find_first_of(const char*, T, T) const noexcept;
template T S::find_first_not_of(const char*, T) const noexcept;
template T S::find_first_not_of(const char*, T, T) const noexcept;
template T S::find_first_not_of(char, T) const noexcept;
template T S::find_last_not_of(char, T) const noexcept;
template S S::substr(T, T) const;
template int S::compare(const char*) const;
template int S::compare(const S&) const;
template int S::compare(T, T, const char*) const;
template int S::compare(T, T, const S&) const;

template S& S::append(const char*);
template S& S::append(const char*, T);
template S& S::append(const S&);
template S& S::insert(T, const char*);
template S& S::insert(T, const S&);
template S& S::replace(T, T, const char*, T);
template void S::push_back(char);
template void S::pop_back() noexcept;
template void S::resize(T);
template void S::resize(T, char);
template void S::reserve(T);
template void S::swap(S&) noexcept;

template S::pointer S::_M_create(T&, T);
template void S::_M_dispose();
template void S::_M_assign(const S&);
template S& S::_M_append(const char*, T);
template S& S::_M_replace(T, T, const char*, T);
template S& S::_M_replace_aux(T, T, T, char);
template void S::_M_erase(T, T);
template void S::_M_mutate(T, T, const char*, T);
template bool S::_M_disjunct(const char*) const noexcept;
template void S::_M_construct(T, char);
template void S::_S_copy(char*, const char*, T);
template void S::_S_move(char*, const char*, T);
template void S::_S_assign(char*, T, char);

// The two _S_copy_chars that take pointers cannot be named alone (the
// member template of the same name matches them as well): defined under
// their symbols, with the body <string> gives them, and link-once in the
// sections the library's own copies have, so that either copy may go.
#define STRING_MEMBER(name) "_ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE" name
#define COPY_CONST_CHARS STRING_MEMBER("13_S_copy_charsEPcPKcS7_")
#define COPY_MUTABLE_CHARS STRING_MEMBER("13_S_copy_charsEPcS5_S5_")

inline void CopyConstChars(char* to, const char* first, const char* last) noexcept
    __asm__("_" COPY_CONST_CHARS);
inline void CopyMutableChars(char* to, char* first, char* last) noexcept
    __asm__("_" COPY_MUTABLE_CHARS);

__attribute__((used, section(".text$" COPY_CONST_CHARS))) inline void CopyConstChars(
    char* to, const char* first, const char* last) noexcept
{
    S::traits_type::copy(to, first, static_cast<T>(last - first));
}

__attribute__((used, section(".text$" COPY_MUTABLE_CHARS))) inline void CopyMutableChars(
    char* to, char* first, char* last) noexcept
{
    S::traits_type::copy(to, first, static_cast<T>(last - first));
}
