#include "app/src/lib/run.h"

// The program reads no argument and no environment variable of its own.
int main() {
  return app::run();
}
