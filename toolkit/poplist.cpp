#include "toolkit/poplist.h"
