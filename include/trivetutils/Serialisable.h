#pragma once

namespace Trivet
{
	namespace Utils
	{
		class File;

		//! Binary persistence: raw little-endian fields.
		class Serialisable
		{
		public:
			virtual ~Serialisable() = default;
			virtual bool Save( File & p_file )const = 0;
			virtual bool Load( File & p_file ) = 0;
		};

		//! Text persistence in the scene-script grammar; text is read back by the script parser.
		class Textable
		{
		public:
			virtual ~Textable() = default;
			virtual bool Write( File & p_file )const = 0;
			virtual bool Read( File & p_file ) = 0;
		};
	}
}
