// Holds the file named by its argument open, as a process of the web engine holds a file in its
// folder: made when missing, shared with nobody, so that it cannot be deleted. Writes "holding"
// once it holds it, and lets go and ends once its standard input closes; ends with 1 when the
// file cannot be opened.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::puts("holding");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    CloseHandle(file);
}
