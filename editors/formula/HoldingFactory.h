// THoldingFactory: one editor of a kind is held while it lives; further requests get a clone of it, and the
// size of the last held editor is remembered for the next first one while the program runs. The formula
// editor and the function picker each keep one.
#pragma once

class QWidget;

template <typename T>
class THoldingFactory {
public:
    // The held editor's clone for owner when one is held; otherwise a new held editor, widened to the
    // remembered size when it is narrower.
    T* New(QWidget* owner) {
        if (held_) return held_->Clone(owner);
        T* editor = new T(owner);
        held_ = editor;
        if (editor->width() < width_) editor->resize(width_, height_);
        return editor;
    }
    // Remembers the held editor's size and forgets it; destroys any editor.
    void Delete(T* editor) {
        if (!editor) return;
        Forget(editor);
        delete editor;
    }
    // Called by a held editor that is destroyed some other way.
    void Forget(T* editor) {
        if (editor != held_) return;
        width_ = editor->width();
        height_ = editor->height();
        held_ = nullptr;
    }

private:
    T* held_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
