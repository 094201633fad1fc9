// Classes of the inheritance demonstration. Every constructor and destructor that matters writes
// to std::cout, so the order in which objects are built, dispatched to and torn down is visible.
#pragma once

#include <iostream>
#include <string>
#include <utility>

// A person; announces its construction. Deliberately not polymorphic.
class Human {
 public:
  Human(std::string n, int a) : name(std::move(n)), age(a) {
    std::cout << "ctor Human" << std::endl;
  }

  std::string getName() const { return name; }
  int getAge() const { return age; }

 protected:
  std::string name;
  int age;
};

// A person with a wage that only applyTax may change.
class Employee : public Human {
 public:
  Employee(std::string n, int a, double w) : Human(std::move(n), a), wage(w) {
    std::cout << "ctor Employee" << std::endl;
  }

  double getWage() const { return wage; }

  // The wage uses the stream's default float format, so 87000.0 prints as "87000".
  void print() const { std::cout << name << " " << age << " " << wage << std::endl; }

  friend void applyTax(Employee& employee);

 private:
  double wage;
};

// Scales the wage by the fixed tax factor; a friend because wage has no setter.
inline void applyTax(Employee& employee) {
  employee.wage *= 0.87;
}

// Abstract interface called through a base pointer. Its destructor stays non-virtual: nothing is
// ever destroyed through a Shape.
class Shape {
 public:
  virtual void show() = 0;
};

class Circle : public Shape {
 public:
  void show() override { std::cout << "Circle" << std::endl; }
};

// The common ancestor of A and C. The virtual destructor is what lets a B be deleted through an
// A pointer. Texts in this family neither end a line nor flush, so a whole life reads as one run.
class D {
 public:
  D() { std::cout << "D"; }
  virtual ~D() { std::cout << "~D"; }
};

class A : public D {
 public:
  A() { std::cout << "A"; }
  ~A() { std::cout << "~A"; }  // virtual through D
};

class C : public D {
 public:
  C() { std::cout << "C"; }
  virtual ~C() { std::cout << "~C"; }
};

// A first, C privately (the class default); D is not a virtual base, so a B holds two D parts.
class B : public A, C {
 public:
  B() { std::cout << "B"; }
  ~B() { std::cout << "~B"; }  // virtual through A and C
};
