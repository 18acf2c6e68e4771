// A stand-in for the cipher program in the launcher's tests, for either system: each
// run appends one line to started.txt (or the file that STAND_IN_RECORD names) in its
// working folder, with the number of arguments that it was given and that folder, and
// ends at once.
#include <cstdio>
#include <filesystem>
#include <string>

#ifndef STAND_IN_RECORD
#define STAND_IN_RECORD "started.txt"
#endif

int main(int argc, char *[])
{
    std::FILE *record = std::fopen(STAND_IN_RECORD, "ab");
    if (!record)
        return 1;
    const std::u8string folder = std::filesystem::current_path().u8string();
    const std::string line = std::to_string(argc - 1) + ' ' + std::string(folder.begin(), folder.end()) + '\n';
    const bool written = std::fwrite(line.data(), 1, line.size(), record) == line.size();
    return std::fclose(record) == 0 && written ? 0 : 1;
}
