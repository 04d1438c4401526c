/*
 * Defines the one facade object that the header declares extern.
 */
#include "veFunction.h"

TveFunction FunctionFacade;
