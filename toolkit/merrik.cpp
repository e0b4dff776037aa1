#include "toolkit/merrik.h"
