import static korvan.qorbel.iqrbl.jni.JNItoQorbelBridge.*;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.Callable;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.FutureTask;

/** Scenarios SCENARIO USER IDENTIFIER SITE, with the password on standard input. */
public class Scenarios {
    static final String ENDLESS = "with recursive n(i) as (select 1 union all select i + 1 from n) select i from n;";

    static String user, password, identifier, site;

    public static void main(String[] arguments) throws Exception {
        user = arguments[1];
        identifier = arguments[2];
        site = arguments[3];
        password = new String(System.in.readAllBytes(), StandardCharsets.UTF_8);
        Scenarios.class.getDeclaredMethod(arguments[0]).invoke(null);
        System.out.println("passed");
    }

    static void same(Object actual, Object expected) {
        if (!Objects.equals(actual, expected))
            throw new AssertionError("got " + actual + ", not " + expected);
    }

    static void holds(String text, String part) {
        if (!text.contains(part))
            throw new AssertionError("no " + part + " in " + text);
    }

    static RecordingFrontEnd connected(RecordingFrontEnd front) {
        same(front.perform(TASK_CONNECT, user, password, identifier), "");
        same(front.handle > 0, true);
        return front;
    }

    static RecordingFrontEnd connected() {
        return connected(new RecordingFrontEnd());
    }

    static <T> FutureTask<T> inThread(Callable<T> work) {
        FutureTask<T> result = new FutureTask<>(work);
        Thread thread = new Thread(result);
        thread.setDaemon(true);
        thread.start();
        return result;
    }

    static void session() {
        RecordingFrontEnd front = connected();
        same(getConnectedAs(front.handle).toLowerCase(), user + "@" + (identifier.isEmpty() ? "front.db" : identifier));

        front.answer = "<pear> 🍐";
        front.run("create table crates (fruit varchar(20));\ninsert into crates values ('&fruit');");
        same(front.kinds.subList(front.kinds.indexOf(OUTPUT_PROMPT), front.kinds.size()), List.of(5, 9, 1, 8));
        String report = front.run("select fruit, length(fruit) as size from crates;");
        holds(report, "<table border=\"1\" width=\"90%\" summary=\"Script output\">");
        holds(report, "<td>\n&lt;pear&gt; 🍐\n</td>");
        holds(report, " 8\n</td>");

        front.keys = new int[] {41, 99, 38};
        front.values = new String[] {"50", "1", null};
        same(front.perform(TASK_APPLY_SETTINGS), "");
        front.keys = new int[] {27, 99, 41};
        front.perform(TASK_REPORT_SETTINGS);
        same(Arrays.toString(front.keys) + Arrays.toString(front.values), "[27, 0, 41][150\n, , 50\n]");
        same(front.kinds, List.of(OUTPUT_END_OF_TASK));

        front.perform(TASK_LOAD_SCRIPT, site + "/far.sql");
        same(front.script, "prompt far 🍐 \uFFFD\n");
        holds(front.run("@" + site + "/far"), "far 🍐 \uFFFD");
        holds(front.perform(TASK_LOAD_SCRIPT, site + "/none.sql"), "QB2-0920: ");
        holds(front.perform(TASK_LOAD_SCRIPT, "file:///<b>"), "the URL of a script: file:///&lt;b&gt;");
        same(front.script, "");
        same(front.kinds, List.of(OUTPUT_MESSAGE, OUTPUT_END_OF_TASK));

        terminate(front.handle);
        same(getConnectedAs(front.handle), "");
        holds(connected().run("select fruit from crates;"), "pear");
    }

    static void cancel() throws Exception {
        RecordingFrontEnd front = connected();
        front.onOutput = kind -> true;
        front.run(ENDLESS + "\nprompt after");
        same(front.kinds.contains(OUTPUT_END_OF_TASK), false);
        same(front.kinds.size() <= 2, true);
        front.run("prompt &colour");
        same(front.kinds, List.of(OUTPUT_PROMPT));
        // A visible question's prompt is output like any other, and a cancel on it asks for no answer.
        front.onOutput = kind -> kind == OUTPUT_PROMPT;
        front.answer = "unwanted";
        front.run("accept fruit prompt 'Fruit?'\nprompt &fruit");
        same(front.kinds, List.of(OUTPUT_PROMPT));
        front.run("pause Next?\nprompt after");
        same(front.kinds, List.of(OUTPUT_PROMPT));
        front.onOutput = kind -> true;
        // A cancel on the output that the end of the task sends comes too late to take the end marker back.
        front.run("prompt last");
        same(front.kinds, List.of(OUTPUT_NORMAL, OUTPUT_END_OF_TASK));

        front.onOutput = kind -> false;
        front.perform(TASK_LOAD_SCRIPT, site + "/far.sql");
        holds(front.script, "far");
        holds(front.run("select 6 * 7;"), "42");

        CountDownLatch running = new CountDownLatch(1);
        front.onOutput = kind -> {
            running.countDown();
            return false;
        };
        int handle = front.handle;
        FutureTask<String> endless = inThread(() -> front.run(ENDLESS));
        running.await();
        terminate(handle);
        endless.get();
        same(front.run("prompt gone"), "");
    }

    static void threads() throws Exception {
        int shared = connected().handle;
        List<FutureTask<Void>> workers = new ArrayList<>();
        for (int worker = 0; worker < 6; ++worker) {
            String name = "worker" + worker;
            workers.add(inThread(() -> {
                RecordingFrontEnd own = connected(), guest = new RecordingFrontEnd();
                guest.handle = shared;
                own.run("define name = " + name);
                for (int round = 0; round < 25; ++round) {
                    holds(own.run("select '&name' || '-' || " + round + ";"), name + "-" + round);
                    same(guest.run("prompt " + name), name + "\n<br>\n");
                }
                own.perform(TASK_END_SESSION);
                return null;
            }));
        }
        for (FutureTask<Void> worker : workers)
            worker.get();
    }

    static void pieces() {
        RecordingFrontEnd front = connected();
        front.run("prompt one\nprompt two\nnonsense\nprompt three");
        same(front.texts.get(0), "one\n<br>\ntwo\n<br>\n");
        same(front.kinds.get(1), OUTPUT_MESSAGE);
        same(front.kinds.get(front.kinds.size() - 1), OUTPUT_END_OF_TASK);

        // With its line end and its tag, a prompt is 6 bytes longer than its text.
        String eightThousand = ("prompt " + "x".repeat(1994) + "\n").repeat(4);
        front.run(eightThousand + "prompt " + "y".repeat(185));
        same(front.texts.get(0).length(), 8191);
        front.run(eightThousand + "prompt " + "y".repeat(191));
        same(front.texts.get(0).length(), 8000);

        front.run("set pagesize 5\n" + ENDLESS.replace(";", " limit 9;"));
        same(front.kinds.contains(OUTPUT_PAGE_BREAK), true);

        // A prompt shown as output has passed ENTMAP; the prompt of hidden input comes as it was written.
        front.run("accept word prompt '<b>Word?'");
        same(front.texts.get(0), "&lt;b&gt;Word?");
        same(front.kinds.subList(0, 2), List.of(OUTPUT_PROMPT, OUTPUT_INPUT_WANTED));
        front.run("pause <b>Go on?");
        same(front.texts.get(0), "&lt;b&gt;Go on?\n");
        front.answer = "half \uD83C";
        front.run("accept word prompt '<b>Word?' hide");
        same(front.texts.get(0), "<b>Word?");
        same(front.kinds.subList(0, 3), List.of(OUTPUT_PROMPT, OUTPUT_INPUT_HIDDEN, OUTPUT_INPUT_WANTED));
        holds(front.run("prompt &word"), "half \uFFFD");
        front.answer = "x".repeat(241);
        holds(front.run("prompt &whole"), front.answer);
        front.answer += "x";
        holds(front.run("prompt &cut"), "QB2-");

        front.perform(TASK_SWITCH, SWITCH_INPUT_ALLOWED, "TRUE");
        holds(front.run("accept word"), "QB2-");
    }

    static void faults() {
        RecordingFrontEnd front = connected(), other = connected();
        int live = front.handle;
        same(front.submit(), 0);
        same(front.submit(new String[0]), 0);
        same(front.submit(front.task(TASK_FORGET_HANDLE), new String[] {"2"}), -1);
        same(front.submit(front.task(9)), -1);
        same(front.submit(front.task(TASK_RUN), new String[] {"4"}, new String[] {"5"}, new String[] {"7"}), live);
        same(front.kinds, Collections.nCopies(4, OUTPUT_END_OF_TASK));
        front.submit(Collections.nCopies(500, front.task(TASK_RUN, "prompt again")).toArray(new String[0][]));
        front.submit(front.task(TASK_RUN, "prompt a"), other.task(TASK_RUN, "prompt b"));
        same(front.texts, List.of("a\n<br>\n", "", "b\n<br>\n", ""));

        front.submit(front.task(TASK_END_SESSION), new String[] {"2"}, front.task(TASK_END_SESSION));
        for (String handle : new String[] {"" + live, "0", "-1", "123456789", "99999999999999", "many", null}) {
            for (int code = 1; code <= 8; ++code) {
                front.submit(new String[] {"" + code, handle, "prompt heard", null});
                same(front.kinds, List.of());
            }
        }
        for (int handle : new int[] {live, 0, -1, Integer.MAX_VALUE}) {
            terminate(handle);
            same(getConnectedAs(handle), "");
        }
        init(null);
        init(new String[] {null, null});

        other.onOutput = kind -> {
            same(front.submit(other.task(TASK_RUN, "prompt inner")), other.handle);
            terminate(other.handle);
            return false;
        };
        other.run("nonsense\nprompt after");
        same(other.kinds, List.of(OUTPUT_MESSAGE));
        same(getConnectedAs(other.handle), "");

        RecordingFrontEnd thrower = connected(new ThrowingFrontEnd());
        holds(thrower.run("prompt [&missing]"), "[]");
        for (int code : new int[] {TASK_REPORT_SETTINGS, TASK_APPLY_SETTINGS, TASK_LOAD_SCRIPT}) {
            thrower.perform(code, site + "/far.sql");
            same(thrower.kinds, List.of(OUTPUT_END_OF_TASK));
        }

        // The exception of an empty queue is its caller's.
        RecordingFrontEnd ending = connected(new RecordingFrontEnd() {
            @Override
            protected String[] consumeTask() {
                return Objects.requireNonNull(super.consumeTask(), "no task");
            }
        });
        try {
            ending.run("prompt last");
            throw new AssertionError("doTask returned");
        } catch (NullPointerException expected) {
            same(expected.getMessage(), "no task");
        }
        same(ending.texts, List.of("last\n<br>\n", ""));
        same(ending.submit(ending.task(TASK_RUN, "prompt again"), new String[0]), ending.handle);
        same(ending.texts.get(0), "again\n<br>\n");
    }

    /** Throws from every callback that a task can do without. */
    static class ThrowingFrontEnd extends RecordingFrontEnd {
        static <T> T fail() {
            throw new IllegalStateException("thrown on purpose");
        }

        ThrowingFrontEnd() {
            keys = new int[] {1};
            onOutput = kind -> fail();
        }

        @Override
        protected String getInputVariable() {
            return fail();
        }

        @Override
        protected String[] getSystemVariableValues() {
            return fail();
        }

        @Override
        protected void setSystemVariables(int[] keys, String[] values) {
            fail();
        }

        @Override
        protected void setScriptFromURL(String script) {
            fail();
        }
    }

    static void refused(String message, String... logon) {
        RecordingFrontEnd front = new RecordingFrontEnd();
        holds(front.perform(TASK_CONNECT, logon), message);
        same(front.handle, 0);
    }

    static void logons() {
        refused("QB2-0935: ", user);
        refused("QB2-0907: ", user, password, "x".repeat(2501));
        refused("QB2-0904: ", user, password + "\0more", identifier);
        refused("QB2-0907: ", user + "\0", "", "x".repeat(2501));
        refused("QB2-0935: ", user + "\0");
        refused("KVN-01017", user, "wrong", identifier);
        refused("KVN-01031", user, password, identifier, "sysdba");
        holds(connected().run("connect " + user + "/x@" + identifier + " as sysdba"), "QB2-0927");

        // PostgreSQL never reports an expired password, but it does repeat the name that it refuses.
        RecordingFrontEnd expired = new RecordingFrontEnd();
        expired.perform(TASK_CONNECT, "\"KVN-28001\"", "old", identifier);
        same(expired.handle > 0, true);
        same(getConnectedAs(expired.handle), "");

        RecordingFrontEnd front = connected();
        holds(front.perform(TASK_CHANGE_PASSWORD, user, "wrong", "medlar", identifier, "TRUE"), "KVN-01017");
        front.perform(TASK_CHANGE_PASSWORD, user, password, "medlar", identifier, "TRUE");
        holds(front.run("select 6 * 7;"), "42");
        password = "medlar";

        String markup = "set markup html entmap off\nprompt <i>";
        holds(connected().run(markup), "&lt;i&gt;");
        init(new String[] {"any", "false", "east", null, identifier});
        holds(connected().run(markup), "<i>");
        holds(connected().perform(TASK_LOAD_SCRIPT, site + "/far.sql"), "switched off");
        refused("QB2-0884", user, password, "west");
        init(new String[] {"none", "true", "x".repeat(32767), identifier});
        refused("QB2-0884", user, password, identifier);
        init(new String[] {"none", "true", identifier});
        connected();
        // A list that was asked for allows nothing when nothing is in it.
        for (String[] empty : List.of(new String[] {"none", "true", "", ""}, new String[] {"none", "true", null})) {
            init(empty);
            refused("QB2-0884", user, password, identifier);
        }
    }
}
