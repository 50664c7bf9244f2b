#pragma once
// A read-only INI file: sections and keys matched without regard to case,
// as the Windows profile functions do.
#include <map>
#include <string>

class IniFile {
public:
    explicit IniFile(const std::string& path);  // a file that cannot be read holds nothing

    // The value of Key in Section, or Default when either is missing.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;

private:
    std::map<std::string, std::map<std::string, std::string>> sections_;  // lower-case names
};

bool FileExists(const std::string& path);
