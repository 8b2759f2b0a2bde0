// The saved game's classes as a .NET program declares them, read and written by the
// runtime's own BinaryFormatter, so the game's codec can be checked against it.
//   SaveGameInterop.exe read FILE      -> the record as one line of JSON
//   SaveGameInterop.exe write FILE userId usernameHex profileUrlHex chip highestChip c0 .. c9
//   SaveGameInterop.exe write-untyped FILE ...   (the same, with TypesWhenNeeded: class records
//                                                 without member types, primitives written raw)
// (texts as hexadecimal UTF-8, so no console or locale encoding is involved)
using System;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable] class PlayerInfo { public int userId; public string username; public string profileUrl; public long chip; public long highestChip; }
[Serializable] class Statistics { public int partnerGamePlay, partnerGameWon, partnerGameNil, partnerGameBlindNil,
    partnerGameNilSuccess, partnerGameBlindNilSuccess, soloGamePlay, soloGameWon, soloGameNil, soloGameNilSuccess; }
[Serializable] class SAVEDATA { public PlayerInfo myInfo; public Statistics statistics; }

// Any library name maps onto the classes above.
class AnyLibrary : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        Type t = typeof(AnyLibrary).Assembly.GetType(typeName);
        if (t == null) throw new SerializationException("unknown class " + typeName);
        return t;
    }
}

static class Program {
    static string Json(string s) {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"' || c == '\\') b.Append('\\').Append(c);
            else if (c < 0x20 || c > 0x7E) b.Append("\\u").Append(((int)c).ToString("x4"));
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    static string FromHex(string hex) {
        var bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
        return new UTF8Encoding(false, true).GetString(bytes);
    }

    static int Main(string[] args) {
        try {
            if (args.Length == 2 && args[0] == "read") {
                var f = new BinaryFormatter { Binder = new AnyLibrary() };
                SAVEDATA d;
                using (var s = File.OpenRead(args[1])) d = (SAVEDATA)f.Deserialize(s);
                PlayerInfo p = d.myInfo;
                Statistics t = d.statistics;
                Console.WriteLine("{\"myInfo\": {\"userId\": " + p.userId + ", \"username\": " + Json(p.username) +
                    ", \"profileUrl\": " + Json(p.profileUrl) + ", \"chip\": " + p.chip + ", \"highestChip\": " + p.highestChip +
                    "}, \"statistics\": {\"partnerGamePlay\": " + t.partnerGamePlay + ", \"partnerGameWon\": " + t.partnerGameWon +
                    ", \"partnerGameNil\": " + t.partnerGameNil + ", \"partnerGameBlindNil\": " + t.partnerGameBlindNil +
                    ", \"partnerGameNilSuccess\": " + t.partnerGameNilSuccess + ", \"partnerGameBlindNilSuccess\": " +
                    t.partnerGameBlindNilSuccess + ", \"soloGamePlay\": " + t.soloGamePlay + ", \"soloGameWon\": " + t.soloGameWon +
                    ", \"soloGameNil\": " + t.soloGameNil + ", \"soloGameNilSuccess\": " + t.soloGameNilSuccess + "}}");
                return 0;
            }
            if (args.Length == 17 && (args[0] == "write" || args[0] == "write-untyped")) {
                string name = FromHex(args[3]);
                // Equal texts become one string object, which the formatter writes once and then refers to.
                string url = args[4] == args[3] ? name : FromHex(args[4]);
                var p = new PlayerInfo { userId = int.Parse(args[2]), username = name, profileUrl = url,
                    chip = long.Parse(args[5]), highestChip = long.Parse(args[6]) };
                var c = new int[10];
                for (int i = 0; i < 10; ++i) c[i] = int.Parse(args[7 + i]);
                var t = new Statistics { partnerGamePlay = c[0], partnerGameWon = c[1], partnerGameNil = c[2],
                    partnerGameBlindNil = c[3], partnerGameNilSuccess = c[4], partnerGameBlindNilSuccess = c[5],
                    soloGamePlay = c[6], soloGameWon = c[7], soloGameNil = c[8], soloGameNilSuccess = c[9] };
                var f = new BinaryFormatter();
                if (args[0] == "write-untyped") f.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
                using (var s = File.Create(args[1])) f.Serialize(s, new SAVEDATA { myInfo = p, statistics = t });
                return 0;
            }
            Console.Error.WriteLine("usage: read FILE | write[-untyped] FILE userId usernameHex profileUrlHex chip highestChip c0..c9");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
