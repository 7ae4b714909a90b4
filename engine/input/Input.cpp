/*
 * Turns queued input events into the state that the getters report for one frame. Key, text and
 * touch injections only append to a queue; pollInput first clears what lasts a single frame, then
 * applies events from the front until one must wait. An apply step that returns false leaves its
 * event at the front for the next poll. Wheel turns and acceleration bypass the queue, so a
 * waiting event does not delay them.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"

namespace engine {

void Input::injectKey(Key key, bool down) {
    // Count is not a key and is dropped before it could index the per-key arrays.
    if (key == Key::Count) {
        return;
    }
    queue_.push_back({down ? EventKind::KeyDown : EventKind::KeyUp, key, 0, {}, {}});
}

void Input::injectText(std::string text) {
    if (!text.empty()) {
        queue_.push_back({EventKind::Text, Key::A, 0, {}, std::move(text)});
    }
}

const Touch* Input::findTouch(int id) const {
    const auto it =
        std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

void Input::injectTouchDown(int id, glm::vec2 position) {
    queue_.push_back({EventKind::TouchDown, Key::A, id, position, {}});
}

void Input::injectTouchMove(int id, glm::vec2 position) {
    queue_.push_back({EventKind::TouchMove, Key::A, id, position, {}});
}

void Input::injectTouchUp(int id, glm::vec2 position) {
    queue_.push_back({EventKind::TouchUp, Key::A, id, position, {}});
}

void Input::setScreenSize(glm::ivec2 size) {
    if (size.x < 1 || size.y < 1) {
        Log::warning("Input: screen size " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                     " refused, keeping " + std::to_string(screenSize_.x) + "x" +
                     std::to_string(screenSize_.y));
        return;
    }
    screenSize_ = size;
}

void Input::pollInput(Engine& /*engine*/) {
    beginFrame();
    wheel_ = pendingWheel_;
    pendingWheel_ = 0.0f;
    // Only the newest reading is kept, and without one the last value stays.
    if (pendingAcceleration_) {
        acceleration_ = *pendingAcceleration_;
        pendingAcceleration_.reset();
    }
    // Events apply in order; the first that must wait holds back every later one as well.
    while (!queue_.empty() && apply(queue_.front())) {
        // Popped only after apply returns, since apply works on a reference to the front event.
        queue_.pop_front();
    }
}

void Input::beginFrame() {
    wentDown_.fill(false);
    wentUp_.fill(false);
    typed_.clear();
    // Ended touches must go before the loop below, which would otherwise set them back to
    // Stationary and keep them listed.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
}

bool Input::apply(const InputEvent& event) {
    switch (event.kind) {
        case EventKind::KeyDown:
            return applyKey(event.key, true);
        case EventKind::KeyUp:
            return applyKey(event.key, false);
        case EventKind::TouchDown:
            return applyTouchDown(event.touchId, event.position);
        case EventKind::TouchMove:
            applyTouchMove(event.touchId, event.position);
            return true;
        case EventKind::TouchUp:
            return applyTouchUp(event.touchId, event.position);
        case EventKind::Text:
            typed_ += event.text;
            return true;
    }
    return true;
}

bool Input::applyKey(Key key, bool down) {
    const std::size_t i = index(key);
    // A key changes at most once a frame, so down, up, down, up queued together takes four polls,
    // one change in each.
    if (wentDown_[i] || wentUp_[i]) {
        return false;
    }
    if (held_[i] == down) {
        return true;  // a repeat or a release without a press changes nothing
    }
    held_[i] = down;
    (down ? wentDown_ : wentUp_)[i] = true;
    // Editing keys reach a text field in the order they came among the typed characters.
    if (down && key == Key::Backspace) {
        typed_ += '\b';
    } else if (down && key == Key::Return) {
        typed_ += '\n';
    }
    return true;
}

bool Input::applyTouchDown(int id, glm::vec2 position) {
    if (Touch* existing = touch(id)) {
        // The ended entry stays listed until the next beginFrame, so a new press with its id waits
        // and ids stay unique in touches_.
        if (existing->phase == TouchPhase::Ended) {
            return false;
        }
        applyTouchMove(id, position);  // a second press of a held finger is only a move
        return true;
    }
    touches_.push_back({id, position, glm::vec2(0.0f), TouchPhase::Began});
    if (id == 0) {
        mousePosition_ = position;
    }
    return true;
}

void Input::applyTouchMove(int id, glm::vec2 position) {
    if (id == 0) {
        mousePosition_ = position;
    }
    Touch* t = touch(id);
    if (!t || t->phase == TouchPhase::Ended || t->position == position) {
        return;
    }
    // Moves within a frame add up: x going from 10 to 13 to 18 gives a delta of 8.
    t->deltaPosition += position - t->position;
    t->position = position;
    // A touch that began this frame stays Began even when it moves, since applyTouchUp relies on
    // that phase to hold back the lift.
    if (t->phase == TouchPhase::Stationary) {
        t->phase = TouchPhase::Moved;
    }
}

bool Input::applyTouchUp(int id, glm::vec2 position) {
    Touch* t = touch(id);
    if (!t || t->phase == TouchPhase::Ended) {
        return true;  // a lift without a press changes nothing
    }
    // The lift waits; the next beginFrame makes the touch Stationary, and the lift can then end
    // it.
    if (t->phase == TouchPhase::Began) {
        return false;
    }
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = TouchPhase::Ended;
    if (id == 0) {
        mousePosition_ = position;
    }
    return true;
}

Touch* Input::touch(int id) {
    const auto it =
        std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

}  // namespace engine
