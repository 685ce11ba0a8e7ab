// The string-keyed factories of constants, resources and modifiers.
#pragma once

#include <loki/Factory.h>
#include <loki/Singleton.h>

#include <string>

// What every factory raises for a key it does not know, besides Loki's own
// "Unknown Type" exception: the key that was asked for.
class UnknownFactoryKey {
public:
    explicit UnknownFactoryKey(std::string key) : key_(std::move(key)) {}
    virtual ~UnknownFactoryKey() = default;
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// Loki's default error, carrying the key as well. It is still caught as
// Loki::DefaultFactoryError<...>::Exception and says "Unknown Type".
template <typename IdentifierType, class AbstractProduct>
struct KeyedFactoryError {
    struct Exception : Loki::DefaultFactoryError<IdentifierType, AbstractProduct>::Exception, UnknownFactoryKey {
        explicit Exception(const IdentifierType& id) : UnknownFactoryKey(id) {}
    };
    static AbstractProduct* OnUnknownType(IdentifierType id) { throw Exception(id); }
};

// Factories hold small-object functors, so they must die before Loki's
// small-object allocator does.
template <class Product>
using XFactory = Loki::SingletonHolder<Loki::Factory<Product, std::string, Loki::NullType, KeyedFactoryError>,
                                       Loki::CreateUsingNew, Loki::LongevityLifetime::DieAsSmallObjectChild>;

// Creator for a factory registration: a new default-constructed T.
template <class Product, class T>
Product* createProduct() {
    return new T;
}
