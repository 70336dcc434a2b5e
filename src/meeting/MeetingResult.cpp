#include "meeting/MeetingResult.h"

MeetingResult::MeetingResult() { InitializeValue(); }

void MeetingResult::InitializeValue() {}

void MeetingResult::DeleteResource() {}

void MeetingResult::Main() {}
