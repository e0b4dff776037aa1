#include "toolkit/setquad.h"
