/*
 * Keeps buffers and textures twice, as bytes in CPU memory that the application locks and as
 * OpenGL objects that drawing uses. A lock hands out a pointer into the CPU bytes, and the
 * matching unlock sends them to OpenGL. Constructors report failure through a zero OpenGL name, so
 * IsOk has to be checked after creation. Every OpenGL call is made under a CurrentScope on the
 * shared DeviceCore, which each object keeps alive until its own destructor has run. The format
 * table decides how texture bytes are measured and uploaded.
 */
#include "D3d9Layer/D3d9Resources.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace Trivet
{
	namespace D3d9
	{
		namespace
		{
			// Columns follow FormatInfo: Direct3D format, bytes per pixel or block, compressed,
			// then OpenGL internal format, format and type. X8R8G8B8 is stored as RGB8, so its
			// fourth byte is dropped and alpha samples as 1. The compressed rows leave format and
			// type at 0 because glCompressedTexImage2D takes neither.
			FormatInfo const s_formats[] =
			{
				{ D3DFMT_A8R8G8B8, 4, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE },
				{ D3DFMT_X8R8G8B8, 4, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE },
				{ D3DFMT_R8G8B8, 3, false, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE },
				{ D3DFMT_A1R5G5B5, 2, false, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV },
				{ D3DFMT_A4R4G4B4, 2, false, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV },
				{ D3DFMT_L8, 1, false, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE },
				{ D3DFMT_A8L8, 2, false, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE },
				// Expanded to 8-bit luminance and alpha at upload.
				{ D3DFMT_A4L4, 1, false, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE },
				{ D3DFMT_DXT1, 8, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0 },
				{ D3DFMT_DXT3, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0 },
				{ D3DFMT_DXT5, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0 },
			};

		}

		// The result points into a static table, so it stays valid and must not be freed.
		FormatInfo const * FindTextureFormat( D3DFORMAT p_eFormat )
		{
			for ( auto const & l_format : s_formats )
			{
				if ( l_format.m_eFormat == p_eFormat )
				{
					return &l_format;
				}
			}
			return nullptr;
		}

		//*************************************************************************************************

		BufferStorage::BufferStorage( std::shared_ptr< DeviceCore > p_pCore, UINT p_uiLength, DWORD p_dwUsage, unsigned int p_uiTarget )
			: m_pCore( std::move( p_pCore ) )
			, m_data( p_uiLength, 0 )
			, m_dwUsage( p_dwUsage )
			, m_uiTarget( p_uiTarget )
			, m_uiName( 0 )
			, m_bLocked( false )
			, m_uiLockOffset( 0 )
			, m_uiLockSize( 0 )
			, m_bLockReadOnly( false )
		{
			CurrentScope l_scope( *m_pCore );
			if ( l_scope.IsOk() )
			{
				glGenBuffers( 1, &m_uiName );
				// Index buffers are filled through GL_ARRAY_BUFFER too: a buffer name is not tied
				// to one target, and this leaves the element array binding alone.
				glBindBuffer( GL_ARRAY_BUFFER, m_uiName );
				glBufferData( GL_ARRAY_BUFFER, GLsizeiptr( p_uiLength ), m_data.data(), ( p_dwUsage & D3DUSAGE_DYNAMIC ) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW );
				glBindBuffer( GL_ARRAY_BUFFER, 0 );
				if ( glGetError() != GL_NO_ERROR )
				{
					// A name of 0 is what makes IsOk report the failure.
					glDeleteBuffers( 1, &m_uiName );
					m_uiName = 0;
				}
			}
		}

		BufferStorage::~BufferStorage()
		{
			if ( m_uiName )
			{
				CurrentScope l_scope( *m_pCore );
				if ( l_scope.IsOk() )
				{
					glDeleteBuffers( 1, &m_uiName );
				}
			}
		}

		// Gives a pointer into the CPU copy and records the range for Unlock. One lock can be open
		// at a time. A size of 0 means up to the end: in a 100-byte buffer, offset 40 and size 0
		// lock 60 bytes.
		HRESULT BufferStorage::Lock( UINT p_uiOffset, UINT p_uiSize, void ** p_ppData, DWORD p_dwFlags )
		{
			if ( !p_ppData || m_bLocked || p_uiOffset > m_data.size() )
			{
				return D3DERR_INVALIDCALL;
			}
			UINT l_uiSize = p_uiSize ? p_uiSize : UINT( m_data.size() ) - p_uiOffset;
			// The offset is already known to be within the buffer, so this subtraction cannot
			// wrap, whereas adding offset and size could.
			if ( l_uiSize > m_data.size() - p_uiOffset )
			{
				return D3DERR_INVALIDCALL;
			}
			// DISCARD on a static buffer is a plain write: the CPU copy keeps its contents either way.
			m_bLocked = true;
			m_uiLockOffset = p_uiOffset;
			m_uiLockSize = l_uiSize;
			m_bLockReadOnly = ( p_dwFlags & D3DLOCK_READONLY ) != 0;
			*p_ppData = m_data.data() + p_uiOffset;
			return D3D_OK;
		}

		// Only the locked range is sent, so bytes written outside it would stay in the CPU copy
		// and not reach OpenGL.
		HRESULT BufferStorage::Unlock()
		{
			if ( !m_bLocked )
			{
				return D3DERR_INVALIDCALL;
			}
			// The lock ends before the upload is tried, so the buffer can be locked again even if
			// the context cannot be made current.
			m_bLocked = false;
			// Nothing to send after a read-only lock, or after a lock placed exactly at the end of
			// the buffer.
			if ( m_bLockReadOnly || m_uiLockSize == 0 )
			{
				return D3D_OK;
			}
			CurrentScope l_scope( *m_pCore );
			if ( !l_scope.IsOk() )
			{
				return D3DERR_INVALIDCALL;
			}
			glBindBuffer( GL_ARRAY_BUFFER, m_uiName );
			glBufferSubData( GL_ARRAY_BUFFER, GLintptr( m_uiLockOffset ), GLsizeiptr( m_uiLockSize ), m_data.data() + m_uiLockOffset );
			glBindBuffer( GL_ARRAY_BUFFER, 0 );
			return D3D_OK;
		}

		//*************************************************************************************************

		VertexBuffer::VertexBuffer( std::shared_ptr< DeviceCore > p_pCore, UINT p_uiLength, DWORD p_dwUsage )
			: m_storage( std::move( p_pCore ), p_uiLength, p_dwUsage, GL_ARRAY_BUFFER )
		{
		}

		VertexBuffer::~VertexBuffer() = default;

		IndexBuffer::IndexBuffer( std::shared_ptr< DeviceCore > p_pCore, UINT p_uiLength, DWORD p_dwUsage, D3DFORMAT p_eFormat )
			: m_storage( std::move( p_pCore ), p_uiLength, p_dwUsage, GL_ELEMENT_ARRAY_BUFFER )
			, m_eFormat( p_eFormat )
		{
		}

		IndexBuffer::~IndexBuffer() = default;

		//*************************************************************************************************

		VertexDeclaration::VertexDeclaration( std::vector< D3DVERTEXELEMENT9 > p_elements )
			: m_elements( std::move( p_elements ) )
		{
		}

		// The count includes the end marker, so three elements report 4. A call with a null array
		// asks for the count alone; otherwise the array must have room for that many entries.
		HRESULT VertexDeclaration::GetDeclaration( D3DVERTEXELEMENT9 * p_pElements, UINT * p_puiCount )
		{
			if ( !p_puiCount )
			{
				return D3DERR_INVALIDCALL;
			}
			*p_puiCount = UINT( m_elements.size() + 1 );
			if ( p_pElements )
			{
				std::copy( m_elements.begin(), m_elements.end(), p_pElements );
				p_pElements[m_elements.size()] = D3DVERTEXELEMENT9 D3DDECL_END();
			}
			return D3D_OK;
		}

		//*************************************************************************************************

		Texture::Texture( std::shared_ptr< DeviceCore > p_pCore, UINT p_uiWidth, UINT p_uiHeight, UINT p_uiLevels, DWORD p_dwUsage, FormatInfo const & p_format )
			: m_pCore( std::move( p_pCore ) )
			, m_format( p_format )
			, m_bAutoGen( ( p_dwUsage & D3DUSAGE_AUTOGENMIPMAP ) != 0 )
			, m_bMipmaps( false )
			, m_uiName( 0 )
		{
			// Counts the levels down to 1x1 by halving the larger side: 256x64 takes 8 halvings,
			// so 9 levels. This caps a larger request, and a request for 0 levels gets the full
			// chain.
			UINT l_uiFull = 1;
			for ( UINT l_uiSize = std::max( p_uiWidth, p_uiHeight ); l_uiSize > 1; l_uiSize /= 2 )
			{
				++l_uiFull;
			}
			// An automatic mipmap chain shows only its top level.
			UINT l_uiLevels = m_bAutoGen ? 1 : ( p_uiLevels == 0 ? l_uiFull : std::min( p_uiLevels, l_uiFull ) );
			m_bMipmaps = m_bAutoGen || l_uiLevels > 1;
			UINT l_uiWidth = p_uiWidth;
			UINT l_uiHeight = p_uiHeight;
			for ( UINT l_ui = 0; l_ui < l_uiLevels; ++l_ui )
			{
				Level l_level{ l_uiWidth, l_uiHeight, {}, false };
				// Compressed data is stored in rows of 4x4 blocks, and a partial block takes a
				// whole one: a height of 10 needs 3 rows.
				UINT l_uiRows = m_format.m_bCompressed ? std::max( 1u, ( l_uiHeight + 3 ) / 4 ) : l_uiHeight;
				// The level goes into the list before its bytes are allocated because GetPitch
				// looks its width up there.
				m_levels.push_back( std::move( l_level ) );
				m_levels.back().m_data.assign( std::size_t( GetPitch( l_ui ) ) * l_uiRows, 0 );
				// Each side stops at 1, so a 4x1 level is followed by 2x1 and 1x1.
				l_uiWidth = std::max( 1u, l_uiWidth / 2 );
				l_uiHeight = std::max( 1u, l_uiHeight / 2 );
			}
			CurrentScope l_scope( *m_pCore );
			if ( !l_scope.IsOk() )
			{
				return;
			}
			// Older errors are drained so that the check after the uploads reports only this
			// texture's.
			while ( glGetError() != GL_NO_ERROR )
			{
			}
			glGenTextures( 1, &m_uiName );
			glBindTexture( GL_TEXTURE_2D, m_uiName );
			// OpenGL treats a texture as incomplete if a level up to the maximum is absent, so a
			// short chain has to name its last level. 1000 is OpenGL's default and leaves the
			// generated levels usable.
			glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, m_bAutoGen ? 1000 : GLint( l_uiLevels - 1 ) );
			for ( UINT l_ui = 0; l_ui < l_uiLevels; ++l_ui )
			{
				_upload( l_ui );
			}
			glBindTexture( GL_TEXTURE_2D, 0 );
			if ( glGetError() != GL_NO_ERROR )
			{
				glDeleteTextures( 1, &m_uiName );
				m_uiName = 0;
			}
		}

		Texture::~Texture()
		{
			if ( m_uiName )
			{
				CurrentScope l_scope( *m_pCore );
				if ( l_scope.IsOk() )
				{
					glDeleteTextures( 1, &m_uiName );
				}
			}
		}

		// Rows are packed without padding: a 10-pixel R8G8B8 row is 30 bytes. A DXT1 level of that
		// width has 3 blocks of 8 bytes, so 24. The level index is not checked.
		UINT Texture::GetPitch( UINT p_uiLevel )const
		{
			UINT l_uiWidth = m_levels[p_uiLevel].m_uiWidth;
			return m_format.m_bCompressed ? std::max( 1u, ( l_uiWidth + 3 ) / 4 ) * m_format.m_uiBytes : l_uiWidth * m_format.m_uiBytes;
		}

		// Each level has its own lock, so different levels can be open together. The pitch is
		// always that of the whole level, even for a partial rectangle. The flags are ignored, so
		// a read-only lock is uploaded on unlock as well.
		HRESULT Texture::LockRect( UINT p_uiLevel, D3DLOCKED_RECT * p_pLocked, RECT const * p_pRect, DWORD )
		{
			if ( !p_pLocked || p_uiLevel >= m_levels.size() || m_levels[p_uiLevel].m_bLocked )
			{
				return D3DERR_INVALIDCALL;
			}
			Level & l_level = m_levels[p_uiLevel];
			UINT l_uiPitch = GetPitch( p_uiLevel );
			std::size_t l_offset = 0;
			if ( p_pRect )
			{
				// Empty and inverted rectangles are refused. The signed checks come first, so
				// right and bottom are positive by the time they are cast.
				if ( p_pRect->left < 0 || p_pRect->top < 0 || p_pRect->left >= p_pRect->right || p_pRect->top >= p_pRect->bottom
					|| UINT( p_pRect->right ) > l_level.m_uiWidth || UINT( p_pRect->bottom ) > l_level.m_uiHeight )
				{
					return D3DERR_INVALIDCALL;
				}
				if ( m_format.m_bCompressed )
				{
					// A compressed lock starts on a block.
					if ( ( p_pRect->left % 4 ) || ( p_pRect->top % 4 ) )
					{
						return D3DERR_INVALIDCALL;
					}
					// In a DXT1 level 64 wide the pitch is 128, so left 8 and top 4 give 1 * 128 +
					// 2 * 8 = 144.
					l_offset = std::size_t( p_pRect->top / 4 ) * l_uiPitch + std::size_t( p_pRect->left / 4 ) * m_format.m_uiBytes;
				}
				else
				{
					l_offset = std::size_t( p_pRect->top ) * l_uiPitch + std::size_t( p_pRect->left ) * m_format.m_uiBytes;
				}
			}
			l_level.m_bLocked = true;
			p_pLocked->Pitch = INT( l_uiPitch );
			p_pLocked->pBits = l_level.m_data.data() + l_offset;
			return D3D_OK;
		}

		// The whole level is uploaded again whatever rectangle was locked, since the rectangle is
		// not kept.
		HRESULT Texture::UnlockRect( UINT p_uiLevel )
		{
			if ( p_uiLevel >= m_levels.size() || !m_levels[p_uiLevel].m_bLocked )
			{
				return D3DERR_INVALIDCALL;
			}
			m_levels[p_uiLevel].m_bLocked = false;
			CurrentScope l_scope( *m_pCore );
			if ( !l_scope.IsOk() || !m_uiName )
			{
				return D3DERR_INVALIDCALL;
			}
			glBindTexture( GL_TEXTURE_2D, m_uiName );
			_upload( p_uiLevel );
			glBindTexture( GL_TEXTURE_2D, 0 );
			return D3D_OK;
		}

		// Respecifies one level from its CPU bytes. The caller must have the context current and
		// this texture bound to GL_TEXTURE_2D.
		void Texture::_upload( UINT p_uiLevel )
		{
			Level const & l_level = m_levels[p_uiLevel];
			GLint l_level_index = GLint( p_uiLevel );
			// Rows are tightly packed, so OpenGL's default alignment of 4 would misread a 30-byte
			// row.
			glPixelStorei( GL_UNPACK_ALIGNMENT, 1 );
			glPixelStorei( GL_UNPACK_ROW_LENGTH, 0 );
			if ( m_format.m_bCompressed )
			{
				glCompressedTexImage2D( GL_TEXTURE_2D, l_level_index, m_format.m_uiInternal, GLsizei( l_level.m_uiWidth ), GLsizei( l_level.m_uiHeight ), 0, GLsizei( l_level.m_data.size() ), l_level.m_data.data() );
			}
			else if ( m_format.m_eFormat == D3DFMT_A4L4 )
			{
				// Each byte becomes two: the low four bits are luminance, the high four alpha.
				// Multiplying by 17 spreads 0..15 over exactly 0..255, so 0xF3 becomes luminance
				// 51 and alpha 255.
				std::vector< BYTE > l_expanded( l_level.m_data.size() * 2 );
				for ( std::size_t l_i = 0; l_i < l_level.m_data.size(); ++l_i )
				{
					BYTE l_byte = l_level.m_data[l_i];
					l_expanded[2 * l_i] = BYTE( ( l_byte & 0x0F ) * 17 );
					l_expanded[2 * l_i + 1] = BYTE( ( l_byte >> 4 ) * 17 );
				}
				glTexImage2D( GL_TEXTURE_2D, l_level_index, GLint( m_format.m_uiInternal ), GLsizei( l_level.m_uiWidth ), GLsizei( l_level.m_uiHeight ), 0, m_format.m_uiFormat, m_format.m_uiType, l_expanded.data() );
			}
			else
			{
				glTexImage2D( GL_TEXTURE_2D, l_level_index, GLint( m_format.m_uiInternal ), GLsizei( l_level.m_uiWidth ), GLsizei( l_level.m_uiHeight ), 0, m_format.m_uiFormat, m_format.m_uiType, l_level.m_data.data() );
			}
			// The lower levels derive from the top one, so they are rebuilt after each upload of
			// it.
			if ( m_bAutoGen && p_uiLevel == 0 )
			{
				glGenerateMipmap( GL_TEXTURE_2D );
			}
		}
	}
}
