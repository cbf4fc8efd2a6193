// The kit's profiles folder for a test's length: the one it names, through
// KIT_PROFILES, which the programs it runs read.
#pragma once

#include <cstdlib>
#include <string>

namespace testkit {

class ProfilesFolder {
  public:
    explicit ProfilesFolder(const std::string& folder) { set(folder.c_str()); }
    ~ProfilesFolder() { set(nullptr); }
    ProfilesFolder(const ProfilesFolder&) = delete;
    ProfilesFolder& operator=(const ProfilesFolder&) = delete;

  private:
    static void set(const char* folder) {
#ifdef _WIN32
        _putenv_s("KIT_PROFILES", folder == nullptr ? "" : folder);
#else
        if (folder == nullptr) {
            unsetenv("KIT_PROFILES");
        } else {
            setenv("KIT_PROFILES", folder, 1);
        }
#endif
    }
};

} // namespace testkit
