/*
 * Loads a model file into memory in one piece, cuts names out of path text, and finds on disk the
 * files a model mentions. The name functions work purely on text, and share the rule that both
 * slash kinds separate folders. FindFile does touch the disk and tries its cheap exact lookups
 * before it scans the folder.
 */
#include "ImporterCommon/ModelFiles.h"

#include "trivetutils/File.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace ModelFiles
	{
		namespace
		{
			size_t LastSeparator( String const & p_strPath )
			{
				return p_strPath.find_last_of( "/\\" );
			}

			bool IsRegularFile( std::string const & p_strPath )
			{
				// The error_code overload reports an unreachable path as false, where the other
				// overload would throw.
				std::error_code l_error;
				return !p_strPath.empty() && std::filesystem::is_regular_file( p_strPath, l_error );
			}

			bool SameCaseless( std::string const & p_a, std::string const & p_b )
			{
				// The sizes are compared first, which keeps std::equal from running past the end
				// of p_b.
				return p_a.size() == p_b.size() && std::equal( p_a.begin(), p_a.end(), p_b.begin(), []( char p_l, char p_r )
				{
					// std::tolower is undefined for negative values, so a char above 127 must be
					// made unsigned first.
					return std::tolower( static_cast< unsigned char >( p_l ) ) == std::tolower( static_cast< unsigned char >( p_r ) );
				} );
			}
		}

		bool ReadAll( Path const & p_path, std::vector< unsigned char > & p_arrayBytes, String & p_strError )
		{
			File l_file( p_path, File::eRead | File::eBinary );
			uint64_t l_uiLength = l_file.GetLength();
			p_arrayBytes.clear();

			// The length is tested before the resize, so an oversized file costs no allocation.
			// Both failure paths leave p_arrayBytes empty.
			if ( l_uiLength > MaxModelBytes )
			{
				p_strError = String( "the file holds " ) + ( String() << l_uiLength ) + " bytes, more than a model may";
				return false;
			}

			p_arrayBytes.resize( size_t( l_uiLength ) );
			// An empty file skips the read and succeeds with no bytes.
			size_t l_uiRead = l_uiLength ? l_file.Read( p_arrayBytes.data(), size_t( l_uiLength ) ) : 0;

			if ( l_uiRead != l_uiLength )
			{
				p_strError = String( "only " ) + ( String() << uint64_t( l_uiRead ) ) + " of " + ( String() << l_uiLength ) + " bytes could be read";
				p_arrayBytes.clear();
				return false;
			}

			return true;
		}

		String FileNamePart( String const & p_strPath )
		{
			size_t l_uiSeparator = LastSeparator( p_strPath );
			return l_uiSeparator == String::npos ? p_strPath : String( p_strPath.substr( l_uiSeparator + 1 ) );
		}

		String BaseName( String const & p_strPath )
		{
			String l_strName = FileNamePart( p_strPath );
			// Only the last extension goes: "ship.low.md2" gives "ship.low".
			size_t l_uiDot = l_strName.find_last_of( '.' );
			return l_uiDot == String::npos ? l_strName : String( l_strName.substr( 0, l_uiDot ) );
		}

		String CompanionStem( String const & p_strPath )
		{
			size_t l_uiSeparator = LastSeparator( p_strPath );
			size_t l_uiStart = l_uiSeparator == String::npos ? 0 : l_uiSeparator + 1;
			size_t l_uiDot = p_strPath.find_last_of( '.' );
			// A dot before the file name belongs to a folder. In "a.b/ship" the dot is at 1 and
			// the name starts at 4, so the path is returned whole.
			return l_uiDot == String::npos || l_uiDot < l_uiStart ? p_strPath : String( p_strPath.substr( 0, l_uiDot ) );
		}

		String FindFile( String const & p_strName, String const & p_strFolder )
		{
			String l_strName = p_strName;
			std::replace( l_strName.begin(), l_strName.end(), '\\', '/' );

			if ( l_strName.empty() )
			{
				return String();
			}

			if ( IsRegularFile( l_strName ) )
			{
				return l_strName;
			}

			// Without the ".", an empty folder would turn "skin.tga" into "/skin.tga", a path at
			// the root.
			String l_strFolder = p_strFolder.empty() ? String( "." ) : p_strFolder;
			String l_strInFolder = l_strFolder + "/" + l_strName;

			if ( l_strName[0] != '/' && IsRegularFile( l_strInFolder ) )
			{
				return l_strInFolder;
			}

			// Last resort for names written on another machine: "C:\art\Skin.TGA" with folder
			// "models" is reduced to "Skin.TGA" and matches "models/skin.tga".
			String l_strFile = FileNamePart( l_strName );
			std::error_code l_error;
			std::filesystem::directory_iterator l_it( std::filesystem::path( std::string( l_strFolder ) ), l_error );

			// A folder that cannot be opened or read further ends the loop through l_error, and
			// the result is empty.
			for ( ; !l_error && l_it != std::filesystem::directory_iterator(); l_it.increment( l_error ) )
			{
				std::string l_strEntry = l_it->path().filename().string();

				if ( SameCaseless( l_strEntry, l_strFile ) && IsRegularFile( l_it->path().string() ) )
				{
					// The entry's own spelling is returned, as the model's spelling may not open
					// on a case-sensitive file system.
					return l_strFolder + "/" + String( l_strEntry );
				}
			}

			return String();
		}
	}
}
