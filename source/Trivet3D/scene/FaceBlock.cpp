#include "Trivet3D/scene/FaceBlock.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Vertex.h"

#include <sys/mman.h>

#include <cstdlib>
#include <functional>
#include <new>

namespace Trivet3D
{
	namespace
	{
		uint32_t const FloatsPerFace = 3 * Vertex::Size;
		//! Blocks from this size on are laid on large pages: a few faults instead of one per 4 KiB.
		size_t const LargePage = size_t( 2 ) << 20;

		void * AllocateBlock( size_t p_uiBytes )
		{
			void * l_pReturn = nullptr;

			if ( p_uiBytes >= LargePage )
			{
				size_t const l_uiBytes = ( p_uiBytes + LargePage - 1 ) / LargePage * LargePage;

				if ( posix_memalign( &l_pReturn, LargePage, l_uiBytes ) == 0 )
				{
					// Only a hint: without large pages the block works the same.
					madvise( l_pReturn, l_uiBytes, MADV_HUGEPAGE );
				}
				else
				{
					l_pReturn = nullptr;
				}
			}
			else
			{
				l_pReturn = std::malloc( p_uiBytes ? p_uiBytes : 1 );
			}

			if ( !l_pReturn )
			{
				throw std::bad_alloc();
			}

			return l_pReturn;
		}
	}

	void FaceBlock::FreeBlock::operator()( void * p_pBlock )const
	{
		std::free( p_pBlock );
	}

	FaceBlock::FaceBlock( uint32_t p_uiCapacity )
		: m_pFaces( nullptr )
		, m_uiCapacity( p_uiCapacity )
		, m_uiCount( 0 )
		, m_uiCounted( 0 )
	{
		std::unique_ptr< void, FreeBlock > l_pFaces( AllocateBlock( size_t( p_uiCapacity ) * sizeof( Face ) ) );
		m_pStore.reset( static_cast< float * >( AllocateBlock( size_t( p_uiCapacity ) * FloatsPerFace * sizeof( float ) ) ) );
		m_pFaces = static_cast< Face * >( l_pFaces.release() );
	}

	FaceBlock::~FaceBlock()
	{
		for ( uint32_t i = 0; i < m_uiCount; ++i )
		{
			m_pFaces[i].~Face();
		}

		FreeBlock()( m_pFaces );
		Face::FacesCount -= m_uiCounted;
		Vertex::Count -= 3u * uint64_t( m_uiCounted );
	}

	void FaceBlock::CountFaces()
	{
		uint32_t const l_uiNew = m_uiCount - m_uiCounted;

		if ( l_uiNew )
		{
			Face::FacesCount += l_uiNew;
			Vertex::Count += 3u * uint64_t( l_uiNew );
			m_uiCounted = m_uiCount;
		}
	}

	size_t FaceBlock::GetStoreBytes()const
	{
		return m_pStore ? size_t( m_uiCapacity ) * FloatsPerFace * sizeof( float ) : 0u;
	}

	bool FaceBlock::Holds( Face const * p_pFace )const
	{
		return !std::less< Face const * >()( p_pFace, m_pFaces ) && std::less< Face const * >()( p_pFace, m_pFaces + m_uiCount );
	}

	Face & FaceBlock::Add( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c )
	{
		Face * l_pReturn = new ( m_pFaces + m_uiCount ) Face( p_a, p_b, p_c, m_pStore.get() + size_t( m_uiCount ) * FloatsPerFace, Face::CountedByContainer() );
		++m_uiCount;
		return *l_pReturn;
	}
}
