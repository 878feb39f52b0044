// A program linked as SETUP.EXE is: the link drops the unwind records of
// the functions nothing calls from the object's shared record section and
// moves there those of the inline functions. The live functions between
// them keep theirs, so an exception still passes through them, ordinary
// and inline, running their cleanups on the way.
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

struct CCleanup {
    int* m_count;
    ~CCleanup() { ++*m_count; }
};

}  // namespace

// Never called: records before the live ones, one without a cleanup.
__attribute__((noinline)) int UnwindLinkDeadFirst(int n)
{
    int cleaned = 0;
    CCleanup cleanup{&cleaned};
    std::string text(static_cast<size_t>(n), 'x');
    return static_cast<int>(text.size()) + cleaned;
}

__attribute__((noinline)) int UnwindLinkDeadPlain(int n) { return n * 7 + 3; }

__attribute__((noinline)) void UnwindLinkThrow(int n)
{
    if (n > 0)
        throw std::runtime_error("through the live functions");
}

// Inline (a link-once function with a record of its own), not inlined.
__attribute__((noinline)) inline int UnwindLinkInlineRelay(int n, int* cleaned)
{
    CCleanup cleanup{cleaned};
    std::string text(static_cast<size_t>(n) + 30, 'w');
    UnwindLinkThrow(n);
    return static_cast<int>(text.size());
}

__attribute__((noinline)) int UnwindLinkThrough(int n, int* cleaned)
{
    CCleanup cleanup{cleaned};
    std::string text(static_cast<size_t>(n) + 20, 'y');
    return UnwindLinkInlineRelay(n, cleaned) + static_cast<int>(text.size());
}

// Never called: a record after the live ones.
__attribute__((noinline)) int UnwindLinkDeadLast(int n)
{
    int cleaned = 0;
    CCleanup cleanup{&cleaned};
    std::string text(static_cast<size_t>(n), 'z');
    UnwindLinkThrow(n);
    return cleaned;
}

int main(int argc, char**)
{
    int cleaned = 0;
    try {
        UnwindLinkThrough(argc, &cleaned);
    } catch (const std::exception& error) {
        return cleaned == 2 && std::strcmp(error.what(), "through the live functions") == 0 ? 0 : 2;
    }
    return 3;
}
