#include "meeting/ChatTime.h"

ChatTime::ChatTime() { InitializeValue(); }

void ChatTime::InitializeValue() {}

void ChatTime::Main() {}
