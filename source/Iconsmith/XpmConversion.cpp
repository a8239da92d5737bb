#include "XpmConversion.h"

#include "BmpAlphaReader.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stream.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Iconsmith
{
	namespace
	{
		unsigned char const TRANSPARENT_BELOW = 128;

		bool IsAsciiAlnum( wxUniChar p_char )
		{
			return ( p_char >= 'a' && p_char <= 'z' ) || ( p_char >= 'A' && p_char <= 'Z' ) || ( p_char >= '0' && p_char <= '9' );
		}

		wxString ArrayStem( wxString const & p_imagePath )
		{
			wxString l_stem;

			for ( wxUniChar l_char : wxFileName( p_imagePath ).GetName() )
			{
				if ( IsAsciiAlnum( l_char ) )
				{
					l_stem += l_char;
				}
				else if ( !l_stem.empty() && l_stem.Last() != '_' )
				{
					l_stem += '_';
				}
			}

			if ( !l_stem.empty() && l_stem.Last() == '_' )
			{
				l_stem.RemoveLast();
			}

			if ( l_stem.empty() )
			{
				l_stem = "xpm";
			}
			else if ( l_stem[0] >= '0' && l_stem[0] <= '9' )
			{
				l_stem.Prepend( "xpm_" );
			}

			return l_stem;
		}

		//! Collects what is written in memory; wxMemoryOutputStream grows by each write's size, which
		//! makes the many small writes of an XPM quadratic.
		class StringOutputStream
			: public wxOutputStream
		{
		public:
			std::string const & Bytes()const { return m_bytes; }

		protected:
			size_t OnSysWrite( void const * p_buffer, size_t p_size )override
			{
				m_bytes.append( static_cast< char const * >( p_buffer ), p_size );
				return p_size;
			}

		private:
			std::string m_bytes;
		};

		//! The whole file, or false when it cannot be read.
		bool ReadWhole( wxString const & p_path, std::string & p_bytes )
		{
			wxLogNull l_quiet;
			wxFFile l_file( p_path, "rb" );
			wxFileOffset l_length = l_file.IsOpened() ? l_file.Length() : -1;

			if ( l_length < 0 )
			{
				return false;
			}

			p_bytes.resize( size_t( l_length ) );
			return l_file.Read( p_bytes.data(), p_bytes.size() ) == p_bytes.size();
		}

		//! Turns the alpha channel and a mask into a mask only, split at 128, whose colour is not black.
		/*!
		The mask takes a colour no opaque pixel has. wxImage::ConvertAlphaToMask finds one through a
		hash table of every colour, which costs more than the whole XPM encoding on a busy image; a
		bit per possible colour does it in one pass.
		*/
		bool AlphaToMask( wxImage & p_image )
		{
			if ( !p_image.HasAlpha() && !p_image.HasMask() )
			{
				return true;
			}

			// A loader's mask goes through the alpha channel too: its colour may be black.
			if ( !p_image.HasAlpha() )
			{
				p_image.InitAlpha();
			}

			unsigned char * l_rgb = p_image.GetData();
			unsigned char * l_alpha = p_image.GetAlpha();
			size_t l_count = size_t( p_image.GetWidth() ) * size_t( p_image.GetHeight() );
			auto l_colour = []( unsigned char const * p_pixel )
			{
				return ( uint32_t( p_pixel[0] ) << 16 ) | ( uint32_t( p_pixel[1] ) << 8 ) | uint32_t( p_pixel[2] );
			};

			if ( p_image.HasMask() )
			{
				uint32_t l_mask = ( uint32_t( p_image.GetMaskRed() ) << 16 ) | ( uint32_t( p_image.GetMaskGreen() ) << 8 ) | p_image.GetMaskBlue();

				for ( size_t i = 0; i < l_count; ++i )
				{
					if ( l_colour( l_rgb + 3 * i ) == l_mask )
					{
						l_alpha[i] = 0;
					}
				}
			}

			std::vector< bool > l_used( size_t( 1 ) << 24 );

			for ( size_t i = 0; i < l_count; ++i )
			{
				if ( l_alpha[i] >= TRANSPARENT_BELOW )
				{
					l_used[l_colour( l_rgb + 3 * i )] = true;
				}
			}

			// Black is never the mask: the XPM writer names it "Black" even when it is the mask colour.
			// The search starts where wxWidgets' own does, at red 1.
			auto l_start = l_used.begin() + 0x010000;
			auto l_free = std::find( l_start, l_used.end(), false );

			if ( l_free == l_used.end() )
			{
				l_free = std::find( l_used.begin() + 1, l_start, false );

				if ( l_free == l_start )
				{
					return false;
				}
			}

			uint32_t l_mask = uint32_t( l_free - l_used.begin() );
			unsigned char l_red = uint8_t( l_mask >> 16 );
			unsigned char l_green = uint8_t( l_mask >> 8 );
			unsigned char l_blue = uint8_t( l_mask );

			for ( size_t i = 0; i < l_count; ++i )
			{
				if ( l_alpha[i] < TRANSPARENT_BELOW )
				{
					l_rgb[3 * i] = l_red;
					l_rgb[3 * i + 1] = l_green;
					l_rgb[3 * i + 2] = l_blue;
				}
			}

			p_image.ClearAlpha();
			p_image.SetMaskColour( l_red, l_green, l_blue );
			return true;
		}

		//! Writes the bytes to a new file beside p_path and renames it over p_path, or leaves nothing.
		bool WriteReplacing( wxString const & p_path, std::string const & p_bytes, std::string & p_error )
		{
			static std::atomic< unsigned > s_counter{ 0 };
			std::string l_target( p_path.fn_str() );
			std::string l_temp = l_target + ".part" + std::to_string( getpid() ) + "-" + std::to_string( s_counter++ );
			int l_fd = open( l_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 );

			if ( l_fd < 0 )
			{
				p_error = std::strerror( errno );
				return false;
			}

			// An XPM replaced in place keeps its permissions.
			struct stat l_old;

			if ( stat( l_target.c_str(), &l_old ) == 0 && S_ISREG( l_old.st_mode ) )
			{
				fchmod( l_fd, l_old.st_mode & 07777 );
			}

			size_t l_done = 0;
			bool l_ok = true;

			while ( l_ok && l_done < p_bytes.size() )
			{
				ssize_t l_written = write( l_fd, p_bytes.data() + l_done, p_bytes.size() - l_done );

				if ( l_written > 0 )
				{
					l_done += size_t( l_written );
				}
				else if ( l_written < 0 && errno == EINTR )
				{
					continue;
				}
				else
				{
					p_error = l_written < 0 ? std::strerror( errno ) : "nothing written";
					l_ok = false;
				}
			}

			if ( l_ok && fdatasync( l_fd ) != 0 )
			{
				p_error = std::strerror( errno );
				l_ok = false;
			}

			if ( close( l_fd ) != 0 && l_ok )
			{
				p_error = std::strerror( errno );
				l_ok = false;
			}

			if ( l_ok && rename( l_temp.c_str(), l_target.c_str() ) != 0 )
			{
				p_error = std::strerror( errno );
				l_ok = false;
			}

			if ( !l_ok )
			{
				unlink( l_temp.c_str() );
			}

			return l_ok;
		}
	}

	wxString XpmPathFor( wxString const & p_imagePath )
	{
		wxFileName l_name( p_imagePath );
		// The folder comes with its volume and a trailing separator.
		return l_name.GetPathWithSep() + l_name.GetName() + ".xpm";
	}

	wxString XpmArrayNameFor( wxString const & p_imagePath )
	{
		return ArrayStem( p_imagePath ) + "_xpm";
	}

	bool ConvertToXpm( wxString const & p_imagePath )
	{
		if ( !wxFileName::FileExists( p_imagePath ) )
		{
			wxLogWarning( "Skipped \"%s\": the file does not exist.", p_imagePath );
			return false;
		}

		wxImage l_image;

		if ( !l_image.LoadFile( p_imagePath, wxBITMAP_TYPE_ANY ) || !l_image.IsOk() )
		{
			wxLogWarning( "Skipped \"%s\": it is not an image that can be loaded.", p_imagePath );
			return false;
		}

		// wxWidgets' BMP reader drops the alpha of 32-bit files.
		std::string l_bytes;

		if ( !l_image.HasAlpha() && l_image.GetType() == wxBITMAP_TYPE_BMP && ReadWhole( p_imagePath, l_bytes ) )
		{
			std::vector< uint8_t > l_alpha;

			if ( BmpAlphaReader::Read( l_bytes, l_image.GetWidth(), l_image.GetHeight(), l_alpha ) )
			{
				l_image.SetAlpha();
				std::copy( l_alpha.begin(), l_alpha.end(), l_image.GetAlpha() );
			}
		}

		if ( !AlphaToMask( l_image ) )
		{
			wxLogWarning( "Skipped \"%s\": every colour is used, none is left for the transparent pixels.", p_imagePath );
			return false;
		}

		// The XPM handler names the array after this option's name, to which it adds "_xpm".
		l_image.SetOption( wxIMAGE_OPTION_FILENAME, ArrayStem( p_imagePath ) );
		StringOutputStream l_stream;
		wxString l_xpmPath = XpmPathFor( p_imagePath );

		if ( !l_image.SaveFile( l_stream, wxBITMAP_TYPE_XPM ) )
		{
			wxLogError( "Could not write \"%s\": the image could not be encoded as XPM.", l_xpmPath );
			return false;
		}

		std::string l_error;

		if ( !WriteReplacing( l_xpmPath, l_stream.Bytes(), l_error ) )
		{
			wxLogError( "Could not write \"%s\": %s.", l_xpmPath, wxString::FromUTF8( l_error ) );
			return false;
		}

		return true;
	}
}
