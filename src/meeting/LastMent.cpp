#include "meeting/LastMent.h"

LastMent::LastMent() { InitializeValue(); }

void LastMent::InitializeValue() {}

void LastMent::InitializeResource() {}

void LastMent::DeleteResource() {}

void LastMent::Main() {}
