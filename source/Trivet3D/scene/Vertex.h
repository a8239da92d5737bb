#pragma once

#include "Trivet3D/scene/IdPoint.h"

#include "Trivet3D/render_system/BufferDeclaration.h"
#include "Trivet3D/render_system/BufferElement.h"

#include "trivetutils/Point.h"

#include <atomic>
#include <cstdint>

namespace Trivet3D
{
	//! One corner of a triangle: position, normal, tangent and texture coordinates in one 11-float block.
	/*!
	The block is the vertex's own (on the heap, or a slot of its submesh's contiguous store of corners), or
	a slot of a vertex buffer once the submesh has generated its buffers (LinkCoords): from then on every
	change to the vertex is a change to the buffer.
	The vertex also keeps the index of the mesh point it stands for, and whether its values were set by
	hand (the manual flag, which the setters can raise but never clear).
	*/
	class Vertex : public BufferElement
	{
	public:
		//! Floats per vertex.
		static constexpr uint32_t Size = 11;
		//! Position, normal, tangent (three floats each), texture coordinates (two floats).
		static BufferElementDeclaration const VertexDeclarationElements[4];
		static BufferDeclaration const VertexDeclaration;
		//! Live vertices.
		static std::atomic< uint64_t > Count;

	public:
		Vertex( float p_x = 0.0f, float p_y = 0.0f, float p_z = 0.0f, uint32_t p_uiIndex = 0 );
		explicit Vertex( Trivet::Math::Point< float, 3 > const & p_point );
		Vertex( IdPoint< float, 3 > const & p_point );
		//! The position and index of the point, the rest zero, in the container's block of Size floats at
		//! p_pHome, which outlives the vertex and is its own block (a null block gives one of its own).
		Vertex( IdPoint< float, 3 > const & p_point, float * p_pHome );
		//! Position b - a; the rest zero.
		Vertex( Vertex const & p_a, Vertex const & p_b );
		Vertex( Vertex const & p_other );
		//! Views the block of Size floats with the values it holds; the block is not owned.
		explicit Vertex( float * p_pBlock );
		virtual ~Vertex();

		//! The position of the point, everything else zero, the point's index, not manual, in a block of its
		//! own: a linked vertex is detached and the slot keeps its values.
		virtual Vertex & operator=( IdPoint< float, 3 > const & p_point );
		//! The other's values in a block of its own, its index and manual flag.
		virtual Vertex & operator=( Vertex const & p_other );

		Trivet::Math::Point< float, 3 > & GetCoords() { return _element< 3 >( 0 ); }
		Trivet::Math::Point< float, 3 > const & GetCoords()const { return _element< 3 >( 0 ); }
		Trivet::Math::Point< float, 3 > & GetNormal() { return _element< 3 >( 1 ); }
		Trivet::Math::Point< float, 3 > const & GetNormal()const { return _element< 3 >( 1 ); }
		Trivet::Math::Point< float, 3 > & GetTangent() { return _element< 3 >( 2 ); }
		Trivet::Math::Point< float, 3 > const & GetTangent()const { return _element< 3 >( 2 ); }
		Trivet::Math::Point< float, 2 > & GetTexCoord() { return _element< 2 >( 3 ); }
		Trivet::Math::Point< float, 2 > const & GetTexCoord()const { return _element< 2 >( 3 ); }

		//! Component i (below 3) of the position.
		float & operator[]( uint32_t p_uiIndex ) { return GetCoords()[p_uiIndex]; }
		float const & operator[]( uint32_t p_uiIndex )const { return GetCoords()[p_uiIndex]; }

		float * ptr() { return reinterpret_cast< float * >( m_pBlock ); }
		float const * const_ptr()const { return reinterpret_cast< float const * >( m_pBlock ); }

		uint32_t GetIndex()const { return m_uiIndex; }
		void SetIndex( uint32_t const & p_uiIndex ) { m_uiIndex = p_uiIndex; }
		bool IsManual()const { return ( m_uiFlags & ManualFlag ) != 0; }

		//! The manual flag is not touched.
		void SetCoords( float p_x, float p_y, float p_z );
		void SetCoords( float const * p_pCoords );
		void SetCoords( Trivet::Math::Point< float, 3 > const & p_ptCoords );

		//! Each writes its values whatever the manual flag, then raises the flag when p_bManual is set.
		void SetNormal( float p_x, float p_y, float p_z, bool p_bManual = false );
		void SetNormal( float const * p_pCoords, bool p_bManual = false );
		void SetNormal( Trivet::Math::Point< float, 3 > const & p_ptCoords, bool p_bManual = false );
		void SetTangent( float p_x, float p_y, float p_z, bool p_bManual = false );
		void SetTangent( float const * p_pCoords, bool p_bManual = false );
		void SetTangent( Trivet::Math::Point< float, 3 > const & p_ptCoords, bool p_bManual = false );
		void SetTexCoord( float p_u, float p_v, bool p_bManual = false );
		void SetTexCoord( float const * p_pCoords, bool p_bManual = false );
		void SetTexCoord( Trivet::Math::Point< float, 2 > const & p_ptCoords, bool p_bManual = false );

		//! Copies the 11 values into the block, which the vertex then views without owning it.
		void LinkCoords( float * p_pBlock );
		//! Copies the 11 values into a block of its own.
		void UnlinkCoords();

	private:
		// Faces built in a block leave Count to the block, which adds them all at once.
		friend class Face;
		struct CountedByContainer
		{
		};

		//! The home form, not counted in Count by itself.
		Vertex( IdPoint< float, 3 > const & p_point, float * p_pHome, CountedByContainer );

		template< uint32_t N >
		Trivet::Math::Point< float, N > & _element( uint32_t p_uiIndex )
		{
			return static_cast< Trivet::Math::Point< float, N > & >( *GetElement( p_uiIndex ) );
		}

		template< uint32_t N >
		Trivet::Math::Point< float, N > const & _element( uint32_t p_uiIndex )const
		{
			return static_cast< Trivet::Math::Point< float, N > const & >( *GetElement( p_uiIndex ) );
		}

		void _setFloats( uint32_t p_uiFirst, float const * p_pValues, uint32_t p_uiCount );
		void _setManual( bool p_bManual ) { m_uiFlags = uint8_t( p_bManual ? m_uiFlags | ManualFlag : m_uiFlags & ~ManualFlag ); }

	private:
		//! The manual flag, among the record's flags.
		static constexpr uint8_t ManualFlag = 4;
		//! The vertex is counted in Count by its container.
		static constexpr uint8_t ContainerCountFlag = 8;
		//! Index of the mesh point this vertex stands for; 0 when it was not made from one.
		uint32_t m_uiIndex;
	};
}
