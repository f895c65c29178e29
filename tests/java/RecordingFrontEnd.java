import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Deque;
import java.util.List;
import java.util.function.IntPredicate;
import korvan.qorbel.iqrbl.jni.JNItoQorbelBridge;

/** A front end that keeps what it is sent. */
class RecordingFrontEnd extends JNItoQorbelBridge {
    final List<Integer> kinds = new ArrayList<>();
    final List<String> texts = new ArrayList<>();
    int handle;
    int[] keys;
    String[] values;
    String answer;
    String script;
    /** Sees the kind of each output, and cancels by answering true. */
    IntPredicate onOutput = kind -> false;

    private final Deque<String[]> queue = new ArrayDeque<>();

    /** Forgets the output so far, and runs the tasks in one call. */
    int submit(String[]... tasks) {
        kinds.clear();
        texts.clear();
        queue.addAll(Arrays.asList(tasks));
        return doTask();
    }

    String[] task(int code, String... arguments) {
        List<String> task = new ArrayList<>(List.of("" + code, "" + handle));
        task.addAll(Arrays.asList(arguments));
        return task.toArray(new String[0]);
    }

    /** Runs one task, and returns all that it sent. */
    String perform(int code, String... arguments) {
        handle = submit(task(code, arguments));
        return String.join("", texts);
    }

    String run(String text) {
        return perform(TASK_RUN, text);
    }

    @Override
    protected String[] consumeTask() {
        return queue.poll();
    }

    @Override
    protected int addOutput(String text, int kind) {
        kinds.add(kind);
        texts.add(text);
        return onOutput.test(kind) ? 1 : 0;
    }

    @Override
    protected String getInputVariable() {
        return answer;
    }

    @Override
    protected int[] getSystemVariableKeys() {
        return keys;
    }

    @Override
    protected String[] getSystemVariableValues() {
        return values;
    }

    @Override
    protected void setSystemVariables(int[] reportedKeys, String[] reportedValues) {
        keys = reportedKeys;
        values = reportedValues;
    }

    @Override
    protected void setScriptFromURL(String text) {
        script = text;
    }
}
