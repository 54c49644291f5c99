/*
 * Maps an occupant kind to a fixed name. The views point at string literals, so they stay valid
 * for the whole run.
 */
#include "game/board/EObject.h"

std::string_view EObjectName(EObject kind) {
    switch (kind) {
    case EObject::Monster:
        return "Monster";
    case EObject::Player:
        return "Player";
    case EObject::Sword:
        return "Sword";
    case EObject::Axe:
        return "Axe";
    case EObject::Fruit:
        return "Fruit";
    case EObject::Wall:
        return "Wall";
    case EObject::Trap:
        return "Trap";
    case EObject::Empty:
        return "Empty";
    case EObject::RescueTarget:
        return "RescueTarget";
    case EObject::Healer:
        return "Healer";
    case EObject::Bow:
        return "Bow";
    case EObject::Shield:
        return "Shield";
    case EObject::Glove:
        return "Glove";
    case EObject::Stick:
        return "Stick";
    }
    // Reached when a number outside the enumerators was cast to EObject; a new kind needs its own
    // case above, or it ends here.
    return "?";
}
