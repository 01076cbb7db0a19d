package com.wrenfold.Bramblehold1;

import com.wrenfold.engine.EngineHelper;
import com.wrenfold.engine.EngineRenderer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

// A stand-in for the Android host class: it declares every native method of the game, answers
// every static method the game calls (recording each call) and drives a scripted run.
//
// java -Dbh.lib=LIB -Dbh.assets=DIR -Dbh.writable=DIR -Dbh.key=HEX -Dbh.suffix=.dat
//      com.wrenfold.Bramblehold1.Bramblehold full|missing
public final class Bramblehold {
    // --- natives the host calls --------------------------------------------------------
    public static native void pauseGame();
    public static native void resumeGame();
    public static native void autoSerialize();
    public static native void completeTransaction(int result);
    public static native void addGear(int gems);
    public static native void addGearOfferwall(int gems);
    public static native void reviewResult(int result);
    public static native void localeChanged();
    public static native void sendEvent(int id);
    public static native void onVideoAvailable();
    public static native void videoRewarded();
    public static native void videoError();
    public static native void setInAppPrice(String tag, String unused, String price);

    // --- what the game called ------------------------------------------------------------
    static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    static final List<String> log = Collections.synchronizedList(new ArrayList<>());
    static volatile boolean online = true;

    static void record(String call) {
        calls.add(call);
    }

    public static void buyGear(String productId, String event, String message, int tag, int gems) {
        record("buyGear(" + productId + "," + event + "," + message + "," + tag + "," + gems + ")");
    }
    public static void queryGear() { record("queryGear()"); }
    public static void getInAppDetails() { record("getInAppDetails()"); }
    public static void gotGear() { record("gotGear()"); }
    public static void showOfferWall() { record("showOfferWall()"); }
    public static void showSponsorPayVideo() { record("showSponsorPayVideo()"); }
    public static boolean isSponsorPayVideoAvalible() {
        record("isSponsorPayVideoAvalible()");
        return false;
    }
    public static void showInterstitial(String location) { record("showInterstitial(" + location + ")"); }
    public static void showAlert(int event1, int event2, String title, String message, String button1,
                                 String button2) {
        record("showAlert(" + event1 + "," + event2 + "," + title + "," + message + "," + button1 + ","
               + button2 + ")");
    }
    public static void showReview(String title, String yes, String later, String no) {
        record("showReview(" + title + "," + yes + "," + later + "," + no + ")");
    }
    public static void showMail(String subject, String body) { record("showMail(" + subject + "," + body + ")"); }
    public static void showMoreGames() { record("showMoreGames()"); }
    public static void openCrosspromoGame() { record("openCrosspromoGame()"); }
    public static void openUrl(String address) { record("openUrl(" + address + ")"); }
    public static void updateServerData(String address) { record("updateServerData(" + address + ")"); }
    public static void sendNotification(int seconds, String message, String id, String extra) {
        record("sendNotification(" + seconds + "," + message + "," + id + "," + extra + ")");
    }
    public static void removeNotificationWithId(String id) { record("removeNotificationWithId(" + id + ")"); }
    public static int timeToNotificationWithId(String id) {
        record("timeToNotificationWithId(" + id + ")");
        return 0;
    }
    // absent-in-variant: begin
    public static void removeAllNotifications() { record("removeAllNotifications()"); }
    // absent-in-variant: end
    public static boolean checkInternets() {
        record("checkInternets()");
        return online;
    }
    public static void CALog(String line) { log.add(line); }

    // --- the scripted run ------------------------------------------------------------------
    static int failures = 0;

    static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    static boolean logged(String line) {
        synchronized (log) {
            return log.contains(line);
        }
    }

    static boolean loggedStart(String prefix) {
        synchronized (log) {
            for (String l : log)
                if (l.startsWith(prefix)) return true;
        }
        return false;
    }

    static int count(List<String> list, String line) {
        synchronized (list) {
            return Collections.frequency(list, line);
        }
    }

    // The line that followed the first occurrence of `line`, or null.
    static String after(String line) {
        synchronized (log) {
            int i = log.indexOf(line);
            return i >= 0 && i + 1 < log.size() ? log.get(i + 1) : null;
        }
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            check(EngineRenderer.nativeRender(), "a frame runs");
    }

    static String decode(Path file, String keyHex) throws Exception {
        if (!Files.exists(file)) return "<missing>";
        byte[] b = Files.readAllBytes(file);
        if (!keyHex.isEmpty()) {
            byte[] key = new byte[keyHex.length() / 2];
            for (int i = 0; i < key.length; ++i)
                key[i] = (byte) Integer.parseInt(keyHex.substring(2 * i, 2 * i + 2), 16);
            for (int i = 0; i < b.length; ++i)
                b[i] ^= key[i % key.length];
        }
        return new String(b, StandardCharsets.UTF_8);
    }

    public static void main(String[] args) throws Exception {
        boolean missing = args.length > 0 && args[0].equals("missing");
        System.load(System.getProperty("bh.lib"));
        String writable = System.getProperty("bh.writable");
        String suffix = System.getProperty("bh.suffix", ".dat");
        String key = suffix.equals(".dat") ? System.getProperty("bh.key", "") : "";

        // Launch.
        EngineRenderer.nativeInit(1136, 640, System.getProperty("bh.assets"), writable);
        check(logged("NEW SESSION"), "launch logs through the host");
        if (missing)
            check(logged("method is missing!"), "a missing host method is logged");
        else
            check(count(calls, "removeAllNotifications()") == 1, "launch clears the notifications once");
        frames(3);

        // A host call is work for the next frame, not for the host's thread. The credit is on
        // disk once the frame is over.
        Path userData = Paths.get(writable).getParent().resolve("userdata" + suffix);
        addGear(25);
        check(!logged("adding 25 gems"), "addGear waits for the next frame");
        frames(1);
        check(logged("adding 25 gems"), "addGear runs in the next frame");
        check(decode(userData, key).contains("<gem>175</gem>"), "the credit is in the user data");
        check(count(calls, "getInAppDetails()") == 1, "the new profile asks the store for its prices");

        // Offer-wall gems are confirmed once they are on disk.
        addGearOfferwall(5);
        frames(1);
        check(count(calls, "gotGear()") == 1, "offer-wall gems are confirmed once");
        check(decode(userData, key).contains("<gem>180</gem>"), "the offer-wall credit is in the user data");

        completeTransaction(0);
        completeTransaction(7);
        frames(1);
        check("... Done!".equals(after("Completing transaction with result 0 ...")), "transaction 0 is handled");
        check("... Done!".equals(after("Completing transaction with result 7 ...")), "transaction 7 is logged");

        // Only the ids the host raises pass.
        sendEvent(9);
        sendEvent(1);
        frames(1);
        check("... Done!".equals(after("Sending event 9 ...")), "event 9 is sent");
        check(loggedStart("Sending event 1 ... refused"), "event 1 is refused");
        check(!logged("Sending event 1 ..."), "event 1 is never sent");

        // The language comes from the engine's helper.
        EngineHelper.language = "de";
        localeChanged();
        frames(1);
        check("current locale is: de".equals(after("Changing locale ...")), "the new locale is asked for");

        // Texts beyond ASCII (one beyond the 16-bit range) arrive and go back out unchanged.
        String price = "12,99 \u20ac \ud83d\udc8e";
        setInAppPrice("3", "unused", price);
        setInAppPrice(null, null, null);
        frames(1);
        check(logged("nativeAFrice " + price), "a non-ASCII price makes the round trip");
        check(logged("nativeAFrice: no tag or no price; nothing changed"), "null texts change nothing");

        // On the game's own thread a waiting call is done when it returns.
        pauseGame();
        check("... Done!".equals(after("Pausing...")), "pauseGame on the game thread is done at once");
        resumeGame();
        frames(1);

        // A second thread: many credits while this thread goes on drawing frames; each is
        // written through to disk, so they may take many frames.
        Thread credits = new Thread(() -> {
            for (int i = 0; i < 200; ++i)
                addGear(1);
        });
        credits.start();
        long until = System.nanoTime() + 60_000_000_000L;
        while ((credits.isAlive() || count(log, "adding 1 gems") < 200) && System.nanoTime() < until) {
            frames(1);
            Thread.sleep(1);
        }
        credits.join(1000);
        check(count(log, "adding 1 gems") == 200, "all 200 credits from the second thread arrive");
        check(decode(userData, key).contains("<gem>380</gem>"), "all 200 credits are in the user data");

        // Then a pause and a save from that thread: each returns once the game thread did it.
        final boolean[] pausedWhenBack = {false};
        final int[] savesWhenBack = {-1};
        Thread host = new Thread(() -> {
            pauseGame();
            pausedWhenBack[0] = count(log, "Pausing...") >= 3;
            autoSerialize();
            savesWhenBack[0] = count(log, "Exit. Saving game...");
        });
        host.start();
        until = System.nanoTime() + 20_000_000_000L;
        while (host.isAlive() && System.nanoTime() < until) {
            frames(1);
            Thread.sleep(1);
        }
        host.join(1000);
        check(!host.isAlive(), "the host thread finishes");
        check(pausedWhenBack[0], "pauseGame returns after the game thread paused");
        check(savesWhenBack[0] == 1, "autoSerialize returns after the save ran");
        Path profile = Paths.get(writable, "profile" + suffix);
        check(Files.exists(profile) && decode(profile, key).contains("<Gear>380</Gear>"),
              "the save wrote the profile with the balance");
        resumeGame();
        frames(1);

        // Background and foreground.
        EngineRenderer.nativeOnPause();
        Path cfg = Paths.get(writable, "cfg" + suffix);
        check(Files.exists(cfg), "going to the background writes the settings");
        if (Files.exists(cfg)) check(decode(cfg, key).contains("<"), "the settings file decodes to XML");
        EngineRenderer.nativeOnResume();
        frames(2);
        if (!missing) check(count(calls, "removeAllNotifications()") == 2, "the foreground clears the notifications");

        if (failures > 0) {
            System.err.println(failures + " check(s) failed; calls: " + calls);
            synchronized (log) {
                for (String l : log)
                    System.err.println("log: " + l);
            }
            System.exit(1);
        }
        System.out.println("bridge run (" + (missing ? "missing method" : "full host") + "): all checks passed");
        System.exit(0);
    }
}
