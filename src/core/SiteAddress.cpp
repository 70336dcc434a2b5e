/*
 * Reads the web address from the settings under the key "site".
 */
#include "core/SiteAddress.h"

#include "platform/Settings.h"

std::string SiteAddress() { return platform::Setting("site", "http://www.tellurivan.example"); }
