#include "toolkit/makewind.h"
