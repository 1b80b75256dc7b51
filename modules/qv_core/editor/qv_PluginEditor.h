namespace juce
{

/**
    Base of the plug-in's editors: adds a small table of editor-side values that
    live as long as the window, are never saved and never reach the host, and
    that parts of the window share through listeners.
*/
class QvPluginEditor : public AudioProcessorEditor
{
public:
    /** Listener of one editor-side value. Removing itself before it dies is the listener's job. */
    class EditorParamListener
    {
    public:
        virtual ~EditorParamListener() = default;

        /** The value of id changed. */
        virtual void editorParamValueChanged (int id, var value) = 0;
    };

    /** One editor-side value and its listeners. */
    struct EditorParamData
    {
        var value;
        Array<EditorParamListener*> listeners;
    };

    explicit QvPluginEditor (AudioProcessor& owner);
    ~QvPluginEditor() override;

    /** Stores value and tells every listener of id but source; ids outside the table are ignored. */
    virtual void setEditorParamValue (EditorParamListener* source, int id, var value);

    /** Id of the editor-side value holding the GUI scale; -1 when there is none. */
    int32 guiScaleParamId = -1;

    /** The editor-side values; the id of a value is its index. */
    OwnedArray<EditorParamData> editorParams;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvPluginEditor)
};

} // namespace juce
