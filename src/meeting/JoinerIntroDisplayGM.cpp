#include "meeting/JoinerIntroDisplayGM.h"

void JoinerIntroDisplayGM::InitializeValue() {}

void JoinerIntroDisplayGM::InitializeResource() {}

void JoinerIntroDisplayGM::DeleteResource() {}

void JoinerIntroDisplayGM::Main() {}
