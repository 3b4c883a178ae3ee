// SPDX-License-Identifier: MIT
// What the hardening acts on: a local buffer whose address escapes (the stack protector guards
// it) filled by copies of a length known only at run time (the fortified functions check them).
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    char buffer[64];
    std::memcpy(buffer, argv[0], std::strlen(argv[0]) % sizeof buffer);
    std::snprintf(buffer + 32, static_cast<std::size_t>(argc), "%d", argc);
    std::puts(buffer);
    return 0;
}
