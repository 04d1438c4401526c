/*
 * Defines the single shared instance through which the utilities are reached.
 */
#include "KoUtilsMgr.h"

TKoUtilsMgr UtilsManager;
