// The child of the launcher benchmark: "exit" ends at once, "wait MS"
// sleeps first.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "wait") == 0)
        Sleep(std::strtoul(argv[2], nullptr, 10));
    return 0;
}
