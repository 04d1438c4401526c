// A library without any export: the launchers must find nothing in it.
int RpEmptyMarker = 0;
