package korvan.qorbel.iqrbl.jni;

/**
 * The way from a Java front end into Qorbel's web variant. A front end extends this class, queues tasks and calls
 * {@link #doTask}, which fetches them through {@link #consumeTask} and answers through the other abstract methods, all
 * on the calling thread. An exception thrown by one of those is printed, and counts as a result of null or 0; but one
 * thrown by {@link #consumeTask} ends doTask, which throws it in its turn.
 *
 * <p>A task is an array of a code, a session handle and arguments, the first two in decimal. Without a handle it goes
 * to the session of the task before. A task for a handle that leads to no session does nothing.
 */
public abstract class JNItoQorbelBridge {
    /** Ends doTask, as a null or empty task does. */
    public static final int TASK_NONE = -1;
    /**
     * User, password, connect identifier, and SYSDBA or SYSOPER if wanted. Ends doTask with a new session's handle,
     * or 0. After an expired password the session is kept, not connected, for {@link #TASK_CHANGE_PASSWORD}.
     */
    public static final int TASK_CONNECT = 0;
    /** Commits, logs off and ends the session. */
    public static final int TASK_END_SESSION = 1;
    /** The commands to run. */
    public static final int TASK_RUN = 2;
    /** Makes the handle that doTask returns -1. */
    public static final int TASK_FORGET_HANDLE = 3;
    /** Reports the settings of {@link #getSystemVariableKeys} to {@link #setSystemVariables}. */
    public static final int TASK_REPORT_SETTINGS = 4;
    /** Gives the settings of {@link #getSystemVariableKeys} the {@link #getSystemVariableValues}. */
    public static final int TASK_APPLY_SETTINGS = 5;
    /**
     * User, old password, new password, connect identifier, and "true" to log on. Ends doTask with the handle, or with
     * 0 when that logon failed and the session is gone.
     */
    public static final int TASK_CHANGE_PASSWORD = 6;
    /** A URL, whose text goes to {@link #setScriptFromURL}. */
    public static final int TASK_LOAD_SCRIPT = 7;
    /** {@link #SWITCH_INPUT_ALLOWED}, and "true" or anything else. */
    public static final int TASK_SWITCH = 8;

    /** Whether ACCEPT may ask for input. */
    public static final String SWITCH_INPUT_ALLOWED = "afxamdtnw";

    public static final int OUTPUT_NORMAL = 1;
    public static final int OUTPUT_MESSAGE = 2;
    public static final int OUTPUT_HELP = 3;
    public static final int OUTPUT_PROMPT = 5;
    public static final int OUTPUT_PAGE_BREAK = 7;
    /** Follows a run, settings or script task that was not cancelled. */
    public static final int OUTPUT_END_OF_TASK = 8;
    /** {@link #getInputVariable} is called next. */
    public static final int OUTPUT_INPUT_WANTED = 9;
    /** The input that is wanted next should not be shown. */
    public static final int OUTPUT_INPUT_HIDDEN = 10;

    static {
        System.loadLibrary("qorbel");
    }

    /**
     * Sets the policy for later sessions: "NONE" (the default) to keep users from switching ENTMAP off, "TRUE" (the
     * default) to allow scripts from URLs, and then the only connect identifiers to allow (by default, any; when
     * they are given but empty, none).
     */
    public static native void init(String[] args);

    /** Runs tasks until one ends the call, and returns the handle that the last one left. */
    public native int doTask();

    /** "user@identifier" as the session's last task left it, or "" when it is not connected. */
    public static native String getConnectedAs(int handle);

    /** Commits, logs off and ends a session. One that is running a task is cancelled, and ends when that task does. */
    public static native void terminate(int handle);

    /** The next task. It may wait for one. */
    protected abstract String[] consumeTask();

    /** Takes a piece of output of one of the OUTPUT kinds. Any answer but 0 cancels the running task. */
    protected abstract int addOutput(String text, int kind);

    /** The user's answer to a prompt. */
    protected abstract String getInputVariable();

    /** Rows of the table of settings, which src/host/web_variables.cpp lists. */
    protected abstract int[] getSystemVariableKeys();

    /** The values for those rows, as SET takes them. An empty one leaves its setting alone. */
    protected abstract String[] getSystemVariableValues();

    /** Takes the present values. A key outside the table has become 0, with an empty value. */
    protected abstract void setSystemVariables(int[] keys, String[] values);

    /** Takes a downloaded script; it is empty after a failure. */
    protected abstract void setScriptFromURL(String script);
}
