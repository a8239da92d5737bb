#pragma once

#include "D3d9Backend/Dx9Enum.h"

#include "Trivet3D/main/Logger.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace Trivet3D
{
	//! What the Direct3D 9 buffers share: a number unique in the process (the first buffer is 1), which
	//! pairs the buffer with its device buffer in the buffer manager.
	class Dx9BufferObjectBase
	{
	public:
		Dx9BufferObjectBase()
			: m_uiNumber( ++sm_uiCounter )
		{
		}

		virtual ~Dx9BufferObjectBase() = default;
		unsigned int GetNumber()const { return m_uiNumber; }

	protected:
		//! Copies the 4-byte elements into a new device buffer (discarding what it held); false, logged for the
		//! owner's Initialise, when the buffer cannot be locked.
		template< class D >
		static bool _fill( D * p_pBuffer, void const * p_pElements, uint32_t p_uiCount, char const * p_szOwner )
		{
			void * l_pData = nullptr;

			if ( FAILED( p_pBuffer->Lock( 0, p_uiCount * 4, &l_pData, D3DLOCK_DISCARD ) ) || !l_pData )
			{
				Logger::LogError( "%s :: Initialise - Lock failed", p_szOwner );
				return false;
			}

			std::memcpy( l_pData, p_pElements, std::size_t( p_uiCount ) * 4 );
			p_pBuffer->Unlock();
			return true;
		}

		//! The address of a range of 4-byte elements of the device buffer, or null.
		template< class D >
		static void * _lock( D * p_pBuffer, unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )
		{
			void * l_pData = nullptr;

			if ( !p_pBuffer || uint64_t( p_uiOffset ) * 4 > 0xFFFFFFFFull || uint64_t( p_uiCount ) * 4 > 0xFFFFFFFFull
				|| FAILED( p_pBuffer->Lock( p_uiOffset * 4, p_uiCount * 4, &l_pData, Dx9Enum::GetLockFlags( p_uiFlags ) ) ) )
			{
				return nullptr;
			}

			return l_pData;
		}

		template< class D >
		static void _unlock( D * p_pBuffer )
		{
			if ( p_pBuffer )
			{
				p_pBuffer->Unlock();
			}
		}

	protected:
		unsigned int m_uiNumber;

	private:
		//! Buffers are made on the parser's thread and the render thread.
		static inline std::atomic< unsigned int > sm_uiCounter{ 0 };
	};
}
