// The platform's drawing adapter (kradapi.arx). Modules only ask whether it is loaded in the process;
// it exports nothing they call.
extern "C" __attribute__((visibility("default"))) const char KrsKradapiPresent[] = "kradapi";
