#include "meeting/SelectPartner.h"
