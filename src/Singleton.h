#pragma once

// One instance per class, made with its parameterless constructor on first use.
template <class T>
class Singleton {
  public:
    static T& Instance() {
        static T instance;
        return instance;
    }

  protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};
