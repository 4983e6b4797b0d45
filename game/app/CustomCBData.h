// One entry of the cross-promotion list, and the installed-app test the choice of an entry
// uses. The list and the choice come later; this holds the record and the test.
#pragma once

#include <functional>
#include <string>

class CustomCBData {
public:
    using InstalledChecker = std::function<bool(const CustomCBData&)>;

    int id = -1;  // -1: no entry
    std::string name;
    std::string description;
    int weight = 0;
    std::string bundleId;
    std::string imageURL;
    std::string storeURL;

    // Replaces the installed-app test.
    static void setInstalledChecker(InstalledChecker checker);
    // Whether an installed-app test has been set.
    static bool hasInstalledChecker();
    // The test's answer for this entry; false without a test.
    bool isInstalled() const;
};
