/*
 * Allocates raw room for a fixed number of faces and a float store beside it, then builds faces in
 * place, each on its own slice of the store. CountFaces brings the new faces into the global
 * counts in one step, and the destructor takes back exactly what was counted.
 */
#include "Trivet3D/scene/FaceBlock.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Vertex.h"

#include "trivetutils/LargeBlock.h"

#include <functional>
#include <new>

namespace Trivet3D
{
	namespace
	{
		uint32_t const FloatsPerFace = 3 * Vertex::Size;
	}

	void FaceBlock::FreeBlock::operator()( void * p_pBlock )const
	{
		Trivet::Utils::LargeBlock::Free( p_pBlock );
	}

	FaceBlock::FaceBlock( uint32_t p_uiCapacity )
		: m_pFaces( nullptr )
		, m_uiCapacity( p_uiCapacity )
		, m_uiCount( 0 )
		, m_uiCounted( 0 )
	{
		// Held by a smart pointer until the store is allocated too, so an exception there does not
		// leak it.
		std::unique_ptr< void, FreeBlock > l_pFaces( Trivet::Utils::LargeBlock::Allocate( size_t( p_uiCapacity ) * sizeof( Face ) ) );
		m_pStore.reset( static_cast< float * >( Trivet::Utils::LargeBlock::Allocate( size_t( p_uiCapacity ) * FloatsPerFace * sizeof( float ) ) ) );
		m_pFaces = static_cast< Face * >( l_pFaces.release() );
	}

	FaceBlock::~FaceBlock()
	{
		for ( uint32_t i = 0; i < m_uiCount; ++i )
		{
			// Built here as faces: no other type to find through the virtual call.
			m_pFaces[i].Face::~Face();
		}

		// The store is a member and goes after this body, so it outlasts the faces destroyed
		// above.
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
		// std::less orders pointers into unrelated blocks, where the built-in comparison gives no
		// guaranteed result.
		return !std::less< Face const * >()( p_pFace, m_pFaces ) && std::less< Face const * >()( p_pFace, m_pFaces + m_uiCount );
	}

	Face & FaceBlock::Add( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c )
	{
		Face * l_pReturn = new ( m_pFaces + m_uiCount ) Face( p_a, p_b, p_c, m_pStore.get() + size_t( m_uiCount ) * FloatsPerFace, Face::CountedByContainer() );
		++m_uiCount;
		return *l_pReturn;
	}
}
