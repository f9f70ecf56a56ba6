#pragma once

#include <initializer_list>
#include <typeindex>

namespace platform::scene {

class Behaviour;

// Where a behaviour's FixedUpdate, Update and LateUpdate run among the others of the
// same pass: lower first, ties in tree order; a class not declared is at 0. The order
// belongs to the class, never to where its object sits, so moving an object to the
// persistent scene changes nothing. The framework's classes are declared in one table,
// next to the system's entry (src/ExecutionOrder.cpp). Start keeps the order the
// behaviours were enabled in; the focus, pause and quit broadcasts keep tree order.
class ExecutionOrder {
  public:
    struct Entry {
        std::type_index type;
        int order;
    };
    // For a static initialiser, before the first frame; a class declared again takes the
    // later value. Returns true, for the initialiser to keep.
    static bool Declare(std::initializer_list<Entry> entries);
    // The exact class's order: a subclass is not its base.
    static int Of(const Behaviour& behaviour);
};

}  // namespace platform::scene
