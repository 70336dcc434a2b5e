// The configuration script read at start-up: the game server's address and the face counts.
#pragma once

// Reads "TextFile\ConfigFile.skr" into g_szServerIP, g_iManFaceCount and g_iWomanFaceCount.
// A file that cannot be read shows its notice once; a face count the face selection cannot show
// (0 or less, or more faces than the data set holds) is refused with one notice naming the file
// and the values, and the faces the data set holds are offered instead.
void ReadConfigFile();

// Whether g_szServerIP is an address the client can connect to.
bool HasServerAddress();

// "TextFile\ConfigFile.skr", the file the start screen names when there is no address.
extern const char kConfigFile[];
