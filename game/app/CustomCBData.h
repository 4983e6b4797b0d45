// One entry of the cross-promotion list, its order in the choice, whether it may be offered
// now, and the marks of the entries shown in the current promotion cycle.
#pragma once

#include <functional>
#include <string>

class CustomCBData {
public:
    using InstalledChecker = std::function<bool(const CustomCBData&)>;

    int id = -1;  // -1: no entry, never offered
    std::string name;
    std::string description;
    int weight = 0;  // the random rank of the current cycle
    std::string bundleId;
    std::string imageURL;
    std::string storeURL;

    // Higher weight first, then lower id.
    bool operator<(const CustomCBData& other) const;

    // Offered only with an id, its icon on the device (a missing icon starts its download),
    // the app not installed and not shown yet in this cycle. Any thread.
    bool isAvailable() const;
    // Full path of the icon: the packaged one, else the downloaded one; empty (and the
    // download started) when neither is there. Any thread.
    std::string getLocalImagePath() const;

    // Replaces the installed-app test.
    static void setInstalledChecker(InstalledChecker checker);
    // Whether an installed-app test has been set.
    static bool hasInstalledChecker();
    // The test's answer for this entry; false without a test.
    bool isInstalled() const;

    // Marks of the current cycle, by bundle id; memory only. Any thread.
    static void markShown(const std::string& bundleId);
    static bool isShown(const std::string& bundleId);
    static void clearShownMarks();
};

// The answer where there is no entry to offer.
extern const CustomCBData emptyCustomCBData;
