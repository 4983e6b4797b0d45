// Reading the remote configuration's documents: the app configuration ("ads" and its members)
// and the cross-promotion list. Outside data: anything of the wrong type, out of range or not
// finite is refused with a log line, and a document with nothing usable changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/app/AppConfigData.h"
#include "game/app/CustomCBData.h"

namespace ConfigDocuments {

// Fills `data` from the document's "ads" object and marks it valid; false (data unchanged)
// for a document that is not JSON, has no "ads" object or no member in it that is usable.
// Rates must lie in [0, 1], HBannerShowTime be a non-negative 32-bit integer, ccbVersion a
// plain name.
bool parseAppConfig(const std::string& text, AppConfigData& data);

// Replaces `list` with the document's entries: objects with a 32-bit integer "id", a text
// "bundleId" and a text "imageURL", at most `maxEntries`; false (list unchanged) when none.
bool parseCustomCBList(const std::string& text, std::vector<CustomCBData>& list, size_t maxEntries);

// Letters, digits, '.', '_' and '-', at most 64, not "." or "..": a file name on the host.
bool isPlainVersionName(const std::string& version);

}  // namespace ConfigDocuments
