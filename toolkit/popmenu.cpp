#include "toolkit/popmenu.h"
