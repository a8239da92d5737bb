#pragma once

#include "trivetutils/Path.h"
#include "trivetutils/String.h"

#include <cstdint>
#include <vector>

namespace Trivet3D
{
	//! File helpers of the model importers: reading a model whole, names derived from its path, and the
	//! lookup of the texture files a model names.
	namespace ModelFiles
	{
		//! The largest model file read.
		constexpr uint64_t MaxModelBytes = uint64_t( 1 ) << 30;

		//! The whole file into p_arrayBytes. A file that cannot be opened throws, as File does; false (with
		//! p_strError set) for a file larger than MaxModelBytes or a short read.
		bool ReadAll( Trivet::Utils::Path const & p_path, std::vector< unsigned char > & p_arrayBytes, Trivet::String & p_strError );
		//! The file-name part of a path, cut at its last "/" or "\".
		Trivet::String FileNamePart( Trivet::String const & p_strPath );
		//! The file-name part without its extension: "a/b.c/d" gives "d", "ship.md2" gives "ship".
		Trivet::String BaseName( Trivet::String const & p_strPath );
		//! The path without the extension of its file-name part ("a.b/ship.md3" gives "a.b/ship").
		Trivet::String CompanionStem( Trivet::String const & p_strPath );
		//! The file a model names: the name as written ("\" read as "/"), then relative to the folder, then
		//! a file of the folder whose name matches the name's file-name part whatever the case. Empty when
		//! none exists.
		Trivet::String FindFile( Trivet::String const & p_strName, Trivet::String const & p_strFolder );
	}
}
