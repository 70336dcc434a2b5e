#include "meeting/MentalTest.h"

MentalTest::MentalTest() { InitializeValue(); }

void MentalTest::InitializeValue() {}

void MentalTest::Main() {}
