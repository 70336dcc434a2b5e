// The maker's web site, whose pages the start screen, the login and the lobby open: a setting.
#pragma once

#include <string>

std::string SiteAddress();
