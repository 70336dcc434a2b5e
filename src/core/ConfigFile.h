// The configuration script read at start-up: the game server's address and the face counts.
#pragma once

// Reads "TextFile\ConfigFile.skr" into g_szServerIP, g_iManFaceCount and g_iWomanFaceCount.
// A missing file or record gives what the script reader gives (empty text, 0).
void ReadConfigFile();
