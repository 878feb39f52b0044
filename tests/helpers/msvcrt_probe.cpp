// Linked as every test program is, against msvcrt.dll, and otherwise
// harmless: the import-table check must reject it for msvcrt.dll alone.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    std::printf("%s\n", argc > 1 ? argv[1] : "msvcrt");
    return std::atoi(argc > 2 ? argv[2] : "0");
}
