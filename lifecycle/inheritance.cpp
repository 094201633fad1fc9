// Runs the fixed demonstration: an employee taxed and printed, a circle shown through its
// interface, and a B built and deleted through its A base.
#include "lifecycle/inheritance.hpp"

int main() {
  Employee worker("Ezbo", 20, 100000);
  applyTax(worker);
  worker.print();

  // Never deleted on purpose: the circle lives until the process ends.
  Shape* shape1 = new Circle;
  shape1->show();

  A* b = new B;
  delete b;

  // The last trace line has no line end; the stream is flushed at normal exit.
  return 0;
}
