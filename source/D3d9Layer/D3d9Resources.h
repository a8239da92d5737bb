/*
 * Declares the reference-counted buffers, vertex declarations and textures that a device hands to
 * the application, together with the texture format description. Vertex and index buffers both
 * forward their locks to a BufferStorage, while a texture keeps a list of levels with a lock for
 * each. The device side reads OpenGL names, pitches and elements through the extra accessors,
 * which are not part of the Direct3D interfaces.
 */
#pragma once

#include "D3d9Layer/D3d9Core.h"

#include <vector>

namespace Trivet
{
	namespace D3d9
	{
		//! What a vertex or an index buffer shares: a CPU copy that locks write into and an OpenGL buffer
		//! that unlocks update.
		class BufferStorage
		{
		public:
			BufferStorage( std::shared_ptr< DeviceCore > p_pCore, UINT p_uiLength, DWORD p_dwUsage, unsigned int p_uiTarget );
			~BufferStorage();
			// False when the constructor could not make the OpenGL buffer; the object then holds
			// only its CPU copy.
			bool IsOk()const { return m_uiName != 0; }
			HRESULT Lock( UINT p_uiOffset, UINT p_uiSize, void ** p_ppData, DWORD p_dwFlags );
			HRESULT Unlock();
			unsigned int GetName()const { return m_uiName; }
			UINT GetLength()const { return UINT( m_data.size() ); }
			// Shows the CPU copy, which during a lock may already hold writes that OpenGL has not
			// received.
			BYTE const * GetData()const { return m_data.data(); }

		private:
			std::shared_ptr< DeviceCore > m_pCore;
			// Sized once in the constructor and not resized afterwards, so a pointer given out by
			// Lock stays valid.
			std::vector< BYTE > m_data;
			DWORD m_dwUsage;
			unsigned int m_uiTarget;
			unsigned int m_uiName;
			bool m_bLocked;
			// The range and the read-only flag are written by Lock and have meaning only while
			// m_bLocked is set.
			UINT m_uiLockOffset;
			UINT m_uiLockSize;
			bool m_bLockReadOnly;
		};

		class VertexBuffer : public RefCounted< IDirect3DVertexBuffer9 >
		{
		public:
			VertexBuffer( std::shared_ptr< DeviceCore > p_pCore, UINT p_uiLength, DWORD p_dwUsage );
			HRESULT Lock( UINT p_uiOffset, UINT p_uiSize, void ** p_ppData, DWORD p_dwFlags )override { return m_storage.Lock( p_uiOffset, p_uiSize, p_ppData, p_dwFlags ); }
			HRESULT Unlock()override { return m_storage.Unlock(); }
			BufferStorage & GetStorage() { return m_storage; }

		private:
			// Private, so that the lifetime goes through the reference count and not through a
			// direct delete.
			~VertexBuffer()override;

		private:
			BufferStorage m_storage;
		};

		class IndexBuffer : public RefCounted< IDirect3DIndexBuffer9 >
		{
		public:
			IndexBuffer( std::shared_ptr< DeviceCore > p_pCore, UINT p_uiLength, DWORD p_dwUsage, D3DFORMAT p_eFormat );
			HRESULT Lock( UINT p_uiOffset, UINT p_uiSize, void ** p_ppData, DWORD p_dwFlags )override { return m_storage.Lock( p_uiOffset, p_uiSize, p_ppData, p_dwFlags ); }
			HRESULT Unlock()override { return m_storage.Unlock(); }
			BufferStorage & GetStorage() { return m_storage; }
			D3DFORMAT GetFormat()const { return m_eFormat; }
			// Any format other than D3DFMT_INDEX32 counts as 16-bit, so 6 indices take 12 bytes by
			// default and 24 with D3DFMT_INDEX32.
			UINT GetIndexSize()const { return m_eFormat == D3DFMT_INDEX32 ? 4 : 2; }

		private:
			~IndexBuffer()override;

		private:
			BufferStorage m_storage;
			D3DFORMAT m_eFormat;
		};

		class VertexDeclaration : public RefCounted< IDirect3DVertexDeclaration9 >
		{
		public:
			explicit VertexDeclaration( std::vector< D3DVERTEXELEMENT9 > p_elements );
			HRESULT GetDeclaration( D3DVERTEXELEMENT9 * p_pElements, UINT * p_puiCount )override;
			//! The elements without the end marker.
			std::vector< D3DVERTEXELEMENT9 > const & GetElements()const { return m_elements; }

		private:
			~VertexDeclaration()override = default;

		private:
			// Held without the end marker, which GetDeclaration adds again on output.
			std::vector< D3DVERTEXELEMENT9 > m_elements;
		};

		//! How a texture format is stored and uploaded.
		struct FormatInfo
		{
			D3DFORMAT m_eFormat;
			//! Bytes per pixel, or per 4x4 block for a compressed format.
			UINT m_uiBytes;
			bool m_bCompressed;
			unsigned int m_uiInternal;
			unsigned int m_uiFormat;
			unsigned int m_uiType;
		};
		//! Null for a format textures cannot have.
		FormatInfo const * FindTextureFormat( D3DFORMAT p_eFormat );

		class Texture : public RefCounted< IDirect3DTexture9 >
		{
		public:
			Texture( std::shared_ptr< DeviceCore > p_pCore, UINT p_uiWidth, UINT p_uiHeight, UINT p_uiLevels, DWORD p_dwUsage, FormatInfo const & p_format );
			bool IsOk()const { return m_uiName != 0; }
			// Reports 1 for an automatic mipmap chain, although OpenGL holds more levels.
			DWORD GetLevelCount()override { return DWORD( m_levels.size() ); }
			HRESULT LockRect( UINT p_uiLevel, D3DLOCKED_RECT * p_pLocked, RECT const * p_pRect, DWORD p_dwFlags )override;
			HRESULT UnlockRect( UINT p_uiLevel )override;
			unsigned int GetName()const { return m_uiName; }
			bool HasMipmaps()const { return m_bMipmaps; }
			//! The pitch of a level: a row of pixels, or of 4x4 blocks for a compressed format.
			UINT GetPitch( UINT p_uiLevel )const;

		private:
			~Texture()override;
			void _upload( UINT p_uiLevel );

		private:
			// One mipmap level: its size in pixels and its bytes, whose length is the pitch times
			// the number of pixel or block rows.
			struct Level
			{
				UINT m_uiWidth;
				UINT m_uiHeight;
				std::vector< BYTE > m_data;
				bool m_bLocked;
			};
			std::shared_ptr< DeviceCore > m_pCore;
			// A copy, so the texture does not depend on the lifetime of the description it was
			// given.
			FormatInfo m_format;
			std::vector< Level > m_levels;
			bool m_bAutoGen;
			// Also true for automatic mipmaps, where the level list has a single entry, so it
			// cannot be derived from the level count.
			bool m_bMipmaps;
			unsigned int m_uiName;
		};
	}
}
